// Client copies of the server's master-data records, held by value in the caches.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Getter for a member named m plus Name. It returns a reference into the record, which is valid
// only as long as the record lives. T must be the member's exact type, since a converted value
// would be a temporary and the reference would dangle. A type with a bare comma, such as a
// std::map, would be split into two macro arguments.
#define TERN_MD_GET(T, Name)                                                                    \
    const T& Get##Name() const { return m##Name; }

class TernPageStageData {
public:
    TernPageStageData(int32_t id, const std::wstring& name, int32_t colour, int32_t order)
        : mId(id), mName(name), mColour(colour), mOrder(order)
    {
    }
    // Declaring the destructor suppresses the implicit move operations, here and in the other
    // record classes. Sorting or growing a vector of records therefore copies them, strings
    // included.
    virtual ~TernPageStageData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(std::wstring, Name)
    // Packed 0xRRGGBB.
    TERN_MD_GET(int32_t, Colour)
    TERN_MD_GET(int32_t, Order)
    // Ascending by order; stages of equal order come out in no fixed order.
    static bool LessByOrder(const TernPageStageData& a, const TernPageStageData& b) { return a.mOrder < b.mOrder; }

private:
    int32_t mId;
    std::wstring mName;
    // 0xFF8000 holds red 0xFF, green 0x80 and blue 0x00. The value is stored as passed, so bits
    // above the lowest 24 are not masked off.
    int32_t mColour;
    // The only key LessByOrder compares. Two stages of equal order count as equivalent, so a
    // std::set using that comparison would keep just one of them.
    int32_t mOrder;
};

// The four-member stage records of EIs and publication instances.
#define TERN_STAGE4(Class)                                                                      \
    class Class {                                                                               \
    public:                                                                                     \
        Class(int32_t id, const std::wstring& name, int32_t field2, int32_t field3)             \
            : mId(id), mName(name), mField2(field2), mField3(field3)                            \
        {                                                                                       \
        }                                                                                       \
        virtual ~Class() = default;                                                             \
        TERN_MD_GET(int32_t, Id)                                                                \
        TERN_MD_GET(std::wstring, Name)                                                         \
        TERN_MD_GET(int32_t, Field2)                                                            \
        TERN_MD_GET(int32_t, Field3)                                                            \
                                                                                                \
    private:                                                                                    \
        int32_t mId;                                                                            \
        std::wstring mName;                                                                     \
        int32_t mField2;                                                                        \
        int32_t mField3;                                                                        \
    };
// Each use makes a separate type with no common base, so an EI stage cannot be passed where a
// publication stage is expected. The getters expand at this point, so TERN_MD_GET must still be
// defined here.
TERN_STAGE4(TernEiStageData)
TERN_STAGE4(TernIPStageData)
#undef TERN_STAGE4

class TernGIStageData {
public:
    // The same first four values as the TERN_STAGE4 records plus a flag, but an unrelated type:
    // code that handles those records does not accept this one.
    TernGIStageData(int32_t id, const std::wstring& name, int32_t field2, int32_t field3, bool field4)
        : mId(id), mName(name), mField2(field2), mField3(field3), mField4(field4)
    {
    }
    virtual ~TernGIStageData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(std::wstring, Name)
    TERN_MD_GET(int32_t, Field2)
    TERN_MD_GET(int32_t, Field3)
    TERN_MD_GET(bool, Field4)

private:
    int32_t mId;
    std::wstring mName;
    int32_t mField2;
    int32_t mField3;
    bool mField4;
};

class TernObjFuncStageData {
public:
    // field6 comes before field5. Passing the last three in numeric order as true, false, 7 still
    // compiles, yet stores 0 in field6 and true in field5.
    TernObjFuncStageData(int32_t id, const std::wstring& name, int32_t field2, int32_t field3, bool field4,
                         int32_t field6, bool field5)
        : mId(id), mName(name), mField2(field2), mField3(field3), mField4(field4), mField6(field6), mField5(field5)
    {
    }
    virtual ~TernObjFuncStageData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(std::wstring, Name)
    TERN_MD_GET(int32_t, Field2)
    TERN_MD_GET(int32_t, Field3)
    TERN_MD_GET(bool, Field4)
    TERN_MD_GET(int32_t, Field6)
    TERN_MD_GET(bool, Field5)

private:
    int32_t mId;
    std::wstring mName;
    int32_t mField2;
    int32_t mField3;
    bool mField4;
    int32_t mField6;
    bool mField5;
};

class TernBinaryStageData {
public:
    // Takes the same parameter types as TernObjFuncStageData but in another field order. The
    // closing arguments true, 7, false set field5, field4 and field6 here, whereas there they set
    // field4, field6 and field5, so an argument list cannot be carried over from one to the other.
    TernBinaryStageData(int32_t id, const std::wstring& name, int32_t field2, int32_t field3, bool field5,
                        int32_t field4, bool field6)
        : mId(id), mName(name), mField2(field2), mField3(field3), mField5(field5), mField4(field4), mField6(field6)
    {
    }
    virtual ~TernBinaryStageData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(std::wstring, Name)
    TERN_MD_GET(int32_t, Field2)
    TERN_MD_GET(int32_t, Field3)
    TERN_MD_GET(bool, Field5)
    TERN_MD_GET(int32_t, Field4)
    TERN_MD_GET(bool, Field6)

private:
    int32_t mId;
    std::wstring mName;
    int32_t mField2;
    int32_t mField3;
    bool mField5;
    int32_t mField4;
    bool mField6;
};

class TernDefAuxData {
public:
    // The name comes first and the id second, unlike in the stage records. The three integers that
    // follow the name share one type, so the compiler does not notice when two of them are
    // swapped.
    TernDefAuxData(const std::wstring& name, int32_t auxDataId, int32_t propertyType, int32_t choiceListId)
        : mName(name), mAuxDataId(auxDataId), mPropertyType(propertyType), mChoiceListId(choiceListId)
    {
    }
    virtual ~TernDefAuxData() = default;
    TERN_MD_GET(std::wstring, Name)
    // The id under which an object's value of this definition is looked up.
    TERN_MD_GET(int32_t, AuxDataId)
    TERN_MD_GET(int32_t, PropertyType)
    TERN_MD_GET(int32_t, ChoiceListId)

private:
    std::wstring mName;
    int32_t mAuxDataId;
    int32_t mPropertyType;
    int32_t mChoiceListId;
};

class TernVirtualPathData {
public:
    // An integer stands between id and name, and the three texts are adjacent, so their order at
    // the call is checked by nobody but the caller.
    TernVirtualPathData(int32_t id, int32_t field2, const std::wstring& name, const std::wstring& field3,
                        const std::wstring& field4, int32_t field5)
        : mId(id), mField2(field2), mName(name), mField3(field3), mField4(field4), mField5(field5)
    {
    }
    virtual ~TernVirtualPathData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(int32_t, Field2)
    TERN_MD_GET(std::wstring, Name)
    TERN_MD_GET(std::wstring, Field3)
    TERN_MD_GET(std::wstring, Field4)
    TERN_MD_GET(int32_t, Field5)

private:
    int32_t mId;
    int32_t mField2;
    std::wstring mName;
    std::wstring mField3;
    std::wstring mField4;
    int32_t mField5;
};

// The allowed stage moves of one CE. Both queries work on mSorted and neither looks at mCEId, so
// the caller has to pick the record of the right CE first. With no moves listed, Contains({4, 4})
// is still true while TargetsFrom(4) is empty, so a caller offering targets has to add the current
// stage itself.
class TernValidNextStageData {
public:
    // One allowed move from a stage to another.
    class NextStage {
    public:
        // Accepts equal stages too; such a pair makes TargetsFrom() return the stage itself but
        // changes nothing for Contains().
        NextStage(int32_t from, int32_t to) : mFrom(from), mTo(to) {}
        virtual ~NextStage() = default;
        TERN_MD_GET(int32_t, From)
        TERN_MD_GET(int32_t, To)

    private:
        int32_t mFrom;
        int32_t mTo;
    };

    TernValidNextStageData(int32_t ceId, const std::vector<NextStage>& moves);
    virtual ~TernValidNextStageData() = default;
    TERN_MD_GET(int32_t, CEId)
    TERN_MD_GET(std::vector<NextStage>, Moves)
    // Staying in a stage is always allowed; otherwise the move must be listed. Logarithmic
    // in the moves.
    bool Contains(const std::pair<int32_t, int32_t>& move) const;
    // The stages listed as reachable from `from`, each once, ascending (`from` itself only
    // when listed).
    std::vector<int32_t> TargetsFrom(int32_t from) const;

private:
    int32_t mCEId;
    // The moves as received, in their order and with duplicates, so GetMoves() can be longer than
    // the set of distinct moves: (1,2) passed twice gives two entries here and one in mSorted.
    std::vector<NextStage> mMoves;
    // Derived from mMoves in the constructor only. Code that changed mMoves later would have to
    // rebuild this list, or the two would disagree.
    std::vector<std::pair<int32_t, int32_t>> mSorted; // the moves as (from, to), ascending, each once
};

class TernCustomPIData {
public:
    // Two integers and then four texts, each group of one type, so arguments swapped within a
    // group compile without complaint.
    TernCustomPIData(int32_t id, int32_t kind, const std::wstring& name, const std::wstring& field2,
                     const std::wstring& field3, const std::wstring& field4)
        : mId(id), mKind(kind), mName(name), mField2(field2), mField3(field3), mField4(field4)
    {
    }
    virtual ~TernCustomPIData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(int32_t, Kind)
    TERN_MD_GET(std::wstring, Name)
    TERN_MD_GET(std::wstring, Field2)
    TERN_MD_GET(std::wstring, Field3)
    TERN_MD_GET(std::wstring, Field4)

private:
    int32_t mId;
    int32_t mKind;
    std::wstring mName;
    std::wstring mField2;
    std::wstring mField3;
    std::wstring mField4;
};

class TernDepartmentData {
public:
    // field5Ids comes before field4Ids, and both are sets of the same type, so passing them in
    // numeric order compiles and exchanges the two.
    TernDepartmentData(int32_t id, const std::wstring& name, const std::set<int32_t>& field5Ids,
                       const std::set<int32_t>& field4Ids)
        : mId(id), mName(name), mField5Ids(field5Ids), mField4Ids(field4Ids)
    {
    }
    virtual ~TernDepartmentData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(std::wstring, Name)
    TERN_MD_GET(std::set<int32_t>, Field5Ids)
    TERN_MD_GET(std::set<int32_t>, Field4Ids)

private:
    int32_t mId;
    std::wstring mName;
    // A set drops repeated ids and iterates in ascending order, so the order in which ids were
    // added is not kept. Copying the record copies both sets.
    std::set<int32_t> mField5Ids;
    std::set<int32_t> mField4Ids;
};

class TernEIClassData {
public:
    // field2 stands before the name here, while in TernObjFuncClassData it follows the name.
    TernEIClassData(int32_t id, int32_t field2, const std::wstring& name, bool field3, bool field4)
        : mId(id), mField2(field2), mName(name), mField3(field3), mField4(field4)
    {
    }
    virtual ~TernEIClassData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(int32_t, Field2)
    TERN_MD_GET(std::wstring, Name)
    TERN_MD_GET(bool, Field3)
    TERN_MD_GET(bool, Field4)

private:
    int32_t mId;
    int32_t mField2;
    std::wstring mName;
    bool mField3;
    bool mField4;
};

class TernGenDocNameData {
public:
    // field3 is a bool and field4 an integer, and each converts silently to the other: passing 7,
    // true in their place stores true and 1.
    TernGenDocNameData(int32_t id, const std::wstring& text1, const std::wstring& text2, bool field3, int32_t field4)
        : mId(id), mText1(text1), mText2(text2), mField3(field3), mField4(field4)
    {
    }
    virtual ~TernGenDocNameData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(std::wstring, Text1)
    TERN_MD_GET(std::wstring, Text2)
    TERN_MD_GET(bool, Field3)
    TERN_MD_GET(int32_t, Field4)

private:
    int32_t mId;
    std::wstring mText1;
    std::wstring mText2;
    bool mField3;
    int32_t mField4;
};

class TernGenTaskNameData {
public:
    // Matches the first four parameters of TernGenDocNameData, but the types are unrelated and
    // this one has no field4.
    TernGenTaskNameData(int32_t id, const std::wstring& text1, const std::wstring& text2, bool field3)
        : mId(id), mText1(text1), mText2(text2), mField3(field3)
    {
    }
    virtual ~TernGenTaskNameData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(std::wstring, Text1)
    TERN_MD_GET(std::wstring, Text2)
    TERN_MD_GET(bool, Field3)

private:
    int32_t mId;
    std::wstring mText1;
    std::wstring mText2;
    bool mField3;
};

class TernObjFuncClassData {
public:
    TernObjFuncClassData(int32_t id, const std::wstring& name, int32_t field2) : mId(id), mName(name), mField2(field2)
    {
    }
    virtual ~TernObjFuncClassData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(std::wstring, Name)
    TERN_MD_GET(int32_t, Field2)

private:
    int32_t mId;
    std::wstring mName;
    int32_t mField2;
};

class TernObjFuncTypeData {
public:
    class ObjFuncName {
    public:
        // The reference to an array of five makes the compiler reject a shorter array or a plain
        // pointer. An array member cannot be initialised from another array, so the elements are
        // copied one by one.
        ObjFuncName(int32_t id, const std::wstring& text1, const std::wstring& text2, const int32_t (&ints)[5],
                    bool field8, int32_t field11)
            : mId(id), mText1(text1), mText2(text2), mInts{ints[0], ints[1], ints[2], ints[3], ints[4]},
              mField8(field8), mField11(field11)
        {
        }
        virtual ~ObjFuncName() = default;
        TERN_MD_GET(int32_t, Id)
        TERN_MD_GET(std::wstring, Text1)
        TERN_MD_GET(std::wstring, Text2)
        // Fields 3 to 7 of the record.
        int32_t GetInt(int field) const { return field >= 3 && field <= 7 ? mInts[field - 3] : 0; }
        // Fields 8 and 11 are kept outside the array and have getters of their own; GetInt(8) and
        // GetInt(11) return 0 whatever the record holds.
        TERN_MD_GET(bool, Field8)
        TERN_MD_GET(int32_t, Field11)

    private:
        int32_t mId;
        std::wstring mText1;
        std::wstring mText2;
        // Record field n sits at index n - 3: GetInt(3) reads mInts[0] and GetInt(7) reads
        // mInts[4]. Any other number gives 0 instead of reading outside the array, so a 0 may also
        // mean a wrong field number.
        int32_t mInts[5];
        bool mField8;
        int32_t mField11;
    };

    // field4 is not part of this record: field5 follows field3 directly.
    TernObjFuncTypeData(int32_t id, const std::wstring& name, int32_t field2, int32_t field3, int32_t field5,
                        const std::vector<ObjFuncName>& names)
        : mId(id), mName(name), mField2(field2), mField3(field3), mField5(field5), mNames(names)
    {
    }
    virtual ~TernObjFuncTypeData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(std::wstring, Name)
    TERN_MD_GET(int32_t, Field2)
    TERN_MD_GET(int32_t, Field3)
    TERN_MD_GET(int32_t, Field5)
    TERN_MD_GET(std::vector<ObjFuncName>, Names)

private:
    int32_t mId;
    std::wstring mName;
    int32_t mField2;
    int32_t mField3;
    int32_t mField5;
    // Held by value in the order passed, without sorting or a check for repeated ids, so finding a
    // name by id means walking the list. Copying the type copies every name with its texts.
    std::vector<ObjFuncName> mNames;
};

class TernSchemaData {
public:
    // field3, a bool, comes before field2, an integer. Passing them in numeric order as 2, true
    // compiles and stores true in field3 and 1 in field2.
    TernSchemaData(int32_t id, bool field3, int32_t field2, const std::wstring& name, int32_t field4)
        : mId(id), mField3(field3), mField2(field2), mName(name), mField4(field4)
    {
    }
    virtual ~TernSchemaData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(bool, Field3)
    TERN_MD_GET(int32_t, Field2)
    TERN_MD_GET(std::wstring, Name)
    TERN_MD_GET(int32_t, Field4)

private:
    int32_t mId;
    bool mField3;
    int32_t mField2;
    std::wstring mName;
    int32_t mField4;
};

class TernUserData {
public:
    // Name and login are both texts and adjacent, so a swapped pair shows up only in the data, not
    // at compile time.
    TernUserData(int32_t id, const std::wstring& name, const std::wstring& login) : mId(id), mName(name), mLogin(login)
    {
    }
    virtual ~TernUserData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(std::wstring, Name)
    TERN_MD_GET(std::wstring, Login)

private:
    int32_t mId;
    std::wstring mName;
    std::wstring mLogin;
};

class TernBinaryFileTypeData {
public:
    TernBinaryFileTypeData(int32_t id, const std::wstring& name) : mId(id), mName(name) {}
    virtual ~TernBinaryFileTypeData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(std::wstring, Name)

private:
    int32_t mId;
    std::wstring mName;
};

class TernDummyLayoutData {
public:
    // The three integers after the name go in numeric order, unlike in the schema and binary stage
    // records.
    TernDummyLayoutData(int32_t id, const std::wstring& name, int32_t field2, int32_t field3, int32_t field4)
        : mId(id), mName(name), mField2(field2), mField3(field3), mField4(field4)
    {
    }
    virtual ~TernDummyLayoutData() = default;
    TERN_MD_GET(int32_t, Id)
    TERN_MD_GET(std::wstring, Name)
    TERN_MD_GET(int32_t, Field2)
    TERN_MD_GET(int32_t, Field3)
    TERN_MD_GET(int32_t, Field4)

private:
    int32_t mId;
    std::wstring mName;
    int32_t mField2;
    int32_t mField3;
    int32_t mField4;
};

// A workflow action with its page-stage relations.
struct TernActionData {
    // The initialiser matters because this struct has no constructor: without it, a default-made
    // record would hold an indeterminate id.
    int32_t id = 0;
    std::wstring name;
    std::wstring text2;
    int32_t field3 = 0;
    // Holds one pair of numbers per key. Reading a missing key with operator[] would insert (0, 0)
    // and so create a relation; use find() to test for one.
    std::map<int32_t, std::pair<int32_t, int32_t>> stageRelations;
};

// One entry of an aux-data value list.
struct TernDefAuxDataListEntry {
    // Stays 0 until the code filling the entry sets it, so a default-made entry has id 0 and an
    // empty text.
    int32_t id = 0;
    std::wstring text;
};

#undef TERN_MD_GET

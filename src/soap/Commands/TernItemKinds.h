// The item classes, one per kind of server object that has items. Each names its
// object kind in kKind; tern::isa, tern::cast and tern::dyn_cast (TernItem.h) test and
// convert an item by that kind, without RTTI.
#pragma once
#include "TernItem.h"

#include <set>

// A member kept from the record, with its read accessor.
#define TERN_ITEM_MEMBER(T, Name)                                                               \
public:                                                                                         \
    const T& Get##Name() const { return m##Name; }                                              \
                                                                                                \
protected:                                                                                      \
    T m##Name{};

// A member with an accessor of its own (a virtual operation of the item).
#define TERN_ITEM_PLAIN(T, Name)                                                                \
protected:                                                                                      \
    T m##Name{};

// The one reference an item holds of its parent item.
class TernItemParent {
public:
    // Released; when `field` of the record holds a nested record, the parent becomes
    // the item of that record (taken without refresh).
    void Reset(const SOBase& record, size_t field);
    // Gives up the reference without needing a record. A pointer obtained from Get() before this
    // call must not be used afterwards, unless the caller holds a reference of its own.
    void Clear() { mParent.Reset(); }
    // Hands out a plain pointer while the reference stays here, so the caller neither releases it
    // nor may keep it past the next Reset() or Clear().
    TernItem* Get() const;

private:
    // Private, so the parent changes only through Reset() and Clear(); the item classes see it as
    // the plain pointer from Get().
    TernItemRef mParent;
};

// Keeps no TernItemParent and leaves GetParent() to TernItem, unlike the instance group,
// publication instance, object function and page classes below.
class TernItemPublication : public TernItem {
public:
    // The name is looked up in the class, so a class derived from this one without a kKind of its
    // own would inherit this value and be tested as a publication. Each new kind of item needs its
    // own constant.
    static constexpr int32_t kKind = kObjPublication;
    TernItemPublication();
    // Explicit, so a record passed by mistake where an item is expected is a compile error instead
    // of a silent conversion.
    explicit TernItemPublication(const SOBase& record);
    std::wstring GetKindName() const override;
    std::string GetTypeKey() const override;
    // Returns the CE id by value, as the base's virtual signature asks. This override is the
    // accessor for mCEId, which is why the member is declared with the PLAIN macro.
    int32_t GetCEId() const override { return mCEId; }
    // Works on the existing object, so code that already holds this item sees the new values
    // without fetching another pointer.
    void Update(const SOBase& record) override;

private:
    // Private and not virtual: a call made while the object is being constructed binds to this
    // class's version, which a virtual call to a further derived class would not do.
    void Fill(const SOBase& r);
    // PLAIN and not MEMBER, because MEMBER would generate a second GetCEId() const, differing from
    // the override only in its return type, and the class would not compile. Both macros
    // initialize with {}, so numbers start at 0, flags at false and text empty, even when a
    // constructor names none of them.
    TERN_ITEM_PLAIN(int32_t, CEId)
    TERN_ITEM_MEMBER(int32_t, Field5)
    TERN_ITEM_MEMBER(std::wstring, StylesDocument)
    TERN_ITEM_MEMBER(std::wstring, ShortName)
};

// Holds a reference to its parent item as well as its own values. WantedStart and WantedEnd are
// kept as narrow text, not as a date type, so date arithmetic needs a conversion first.
class TernItemInstanceGroup : public TernItem {
public:
    static constexpr int32_t kKind = kObjInstanceGroup;
    TernItemInstanceGroup();
    explicit TernItemInstanceGroup(const SOBase& record);
    std::wstring GetKindName() const override;
    std::string GetTypeKey() const override;
    int32_t GetCEId() const override { return mCEId; }
    // The body may use mParent although it is declared further down, since member function bodies
    // are compiled as if after the whole class. The result is borrowed from this item.
    TernItem* GetParent() const override { return mParent.Get(); }
    void Update(const SOBase& record) override;

private:
    void Fill(const SOBase& r);
    // The MEMBER macro opens with public: and ends in protected:, so it overrides the access label
    // above it. A declaration that follows a run of these macros is protected unless it gets its
    // own label.
    TERN_ITEM_MEMBER(bool, Template)
    TERN_ITEM_MEMBER(int32_t, StageId)
    TERN_ITEM_MEMBER(std::string, WantedStart)
    TERN_ITEM_MEMBER(std::string, WantedEnd)
    TERN_ITEM_MEMBER(int32_t, Field3)
    TERN_ITEM_MEMBER(std::wstring, Field12)
    TERN_ITEM_MEMBER(int32_t, Field13)
    TERN_ITEM_PLAIN(int32_t, CEId)
    TERN_ITEM_MEMBER(int32_t, CopyNumber)
    TERN_ITEM_MEMBER(bool, ManualNumbering)
    TERN_ITEM_MEMBER(int32_t, Field17)
    TERN_ITEM_MEMBER(std::wstring, StylesDocument)
private:
    // The label above is needed: without it the last macro would leave this member protected and
    // open to derived classes.
    TernItemParent mParent;
};

// The accessors generated for this class return const references into the item. Copy a value that
// has to outlive the item or keep its old content across an Update().
class TernItemPubInstance : public TernItem {
public:
    static constexpr int32_t kKind = kObjInstancePub;
    TernItemPubInstance();
    explicit TernItemPubInstance(const SOBase& record);
    std::wstring GetKindName() const override;
    std::string GetTypeKey() const override;
    int32_t GetCEId() const override { return mCEId; }
    TernItem* GetParent() const override { return mParent.Get(); }
    void Update(const SOBase& record) override;
    // The stage's name in the item's structural configuration.
    std::wstring GetStageName() const;
    // Returns the item's own vector, not a copy. Do not call Update() on the item while looping
    // over it, because changing the vector can invalidate the iterators and element references in
    // use.
    const std::vector<PageStageInfo>& GetPageStages() const { return mPageStages; }

private:
    void Fill(const SOBase& r);
    // Only the number is stored here; its text comes from GetStageName(), which returns a new
    // string. Compare stages by this id and use the name for display.
    TERN_ITEM_MEMBER(int32_t, StageId)
    TERN_ITEM_PLAIN(int32_t, CEId)
    TERN_ITEM_MEMBER(int32_t, Field8)
    TERN_ITEM_MEMBER(int32_t, Field3)
    TERN_ITEM_MEMBER(std::wstring, IdentityCode)
    TERN_ITEM_MEMBER(int32_t, Field11)
    TERN_ITEM_MEMBER(int32_t, SchemaId)
    TERN_ITEM_MEMBER(int32_t, Field14)
    TERN_ITEM_MEMBER(int32_t, Field12)
    TERN_ITEM_MEMBER(int32_t, FlatPlan)
    TERN_ITEM_MEMBER(int32_t, DocNameGenerator)
    TERN_ITEM_MEMBER(int32_t, PdfNameGenerator)
    TERN_ITEM_MEMBER(int32_t, Field20)
    TERN_ITEM_MEMBER(std::wstring, StylesDocument)
    TERN_ITEM_MEMBER(int32_t, Field21)
    TERN_ITEM_MEMBER(std::string, ClosedDate)
    TERN_ITEM_MEMBER(int32_t, ClosedBy)
    TERN_ITEM_MEMBER(bool, TrackChanges)
    TERN_ITEM_MEMBER(bool, SendPublicityNotify)
    TERN_ITEM_MEMBER(double, Price)
private:
    TernItemParent mParent;
    // An eight-bit integer, unlike the bool flags near it. Stream output treats uint8_t as a
    // character, so a value of 1 would print as a control character; convert it to int before
    // writing it as text.
    TERN_ITEM_MEMBER(uint8_t, UseNumFolio)
    TERN_ITEM_MEMBER(bool, LastPageBeforeFirst)
    TERN_ITEM_MEMBER(int32_t, DummyLayoutId)
private:
    std::vector<PageStageInfo> mPageStages;
};

// Items of this class can differ in their kind name, because GetKindName() returns text stored in
// the item. Test for the class by kKind, not by that text, which is empty until the member has
// been filled.
class TernItemObjFunc : public TernItem {
public:
    static constexpr int32_t kKind = kObjObjFunc;
    TernItemObjFunc();
    explicit TernItemObjFunc(const SOBase& record);
    // The object function's own kind text, untranslated.
    std::wstring GetKindName() const override { return mKindText; }
    std::string GetTypeKey() const override;
    int32_t GetCEId() const override { return mCEId; }
    TernItem* GetParent() const override { return mParent.Get(); }
    void Update(const SOBase& record) override;
    const std::vector<PageStageInfo>& GetPageStages() const { return mPageStages; }

private:
    void Fill(const SOBase& r);
    // These macros also generate GetKindText(), so the kind text can be read as a reference there
    // or as a copy through GetKindName().
    TERN_ITEM_MEMBER(int32_t, ObjFuncType)
    TERN_ITEM_MEMBER(int32_t, Color)
    TERN_ITEM_MEMBER(int32_t, Field7)
    TERN_ITEM_MEMBER(int32_t, Field9)
    TERN_ITEM_MEMBER(int32_t, StageId)
    TERN_ITEM_MEMBER(int32_t, Field16)
    TERN_ITEM_PLAIN(int32_t, CEId)
    TERN_ITEM_MEMBER(int32_t, Field11)
    TERN_ITEM_MEMBER(int32_t, Field14)
    TERN_ITEM_MEMBER(int32_t, Class)
    TERN_ITEM_MEMBER(int32_t, SchemaId)
    TERN_ITEM_MEMBER(int32_t, Field19)
    TERN_ITEM_MEMBER(int32_t, ContentsSequence)
    TERN_ITEM_MEMBER(bool, TrackChanges)
    TERN_ITEM_MEMBER(int32_t, Field32)
    TERN_ITEM_MEMBER(int32_t, Field33)
    TERN_ITEM_MEMBER(std::string, Date34)
    TERN_ITEM_MEMBER(std::wstring, PubInstance)
    TERN_ITEM_MEMBER(std::wstring, Field22)
    TERN_ITEM_MEMBER(std::wstring, KindText)
private:
    // Members are initialized in declaration order and destroyed in reverse, whatever order a
    // constructor's list uses. Keep that in mind before moving this one or making another member's
    // initializer depend on it.
    TernItemParent mParent;
    TERN_ITEM_MEMBER(std::wstring, StylesDocument)
    TERN_ITEM_MEMBER(int32_t, Field26)
private:
    std::vector<PageStageInfo> mPageStages;
};

// GetName() gives the page number here, so code that wants the document's name must use
// GetDocumentName() or GetListedDocumentName(). Sort pages by GetPageNumber(): as text, page 10
// comes before page 9.
class TernItemPage : public TernItem {
public:
    static constexpr int32_t kKind = kObjPage;
    TernItemPage();
    explicit TernItemPage(const SOBase& record);
    // The page number as decimal text.
    std::wstring GetName() const override;
    std::wstring GetKindName() const override;
    std::string GetTypeKey() const override;
    int32_t GetCEId() const override { return mCEId; }
    TernItem* GetParent() const override { return mParent.Get(); }
    void Update(const SOBase& record) override;
    // Returned by value, so the text stays usable after this item has let go of its parent.
    std::wstring GetParentName() const;
    // The document version as decimal text.
    std::wstring GetDocumentVersion() const;

private:
    void Fill(const SOBase& r);
    TERN_ITEM_MEMBER(int32_t, PageNumber)
    TERN_ITEM_MEMBER(int32_t, NumInks)
    TERN_ITEM_MEMBER(int32_t, DocId)
    TERN_ITEM_MEMBER(int32_t, DocVersion)
    TERN_ITEM_MEMBER(int32_t, PagesInDocument)
    TERN_ITEM_MEMBER(int32_t, Columns)
    TERN_ITEM_MEMBER(int32_t, Rows)
    TERN_ITEM_MEMBER(int32_t, TemplateId)
    TERN_ITEM_MEMBER(int32_t, Field9)
    TERN_ITEM_MEMBER(double, HGutter)
    TERN_ITEM_MEMBER(double, VGutter)
    TERN_ITEM_MEMBER(int32_t, StageId)
    TERN_ITEM_MEMBER(int32_t, Color)
    TERN_ITEM_MEMBER(int32_t, Field10)
    TERN_ITEM_MEMBER(int32_t, Field14)
    TERN_ITEM_MEMBER(int32_t, Field33)
    TERN_ITEM_MEMBER(std::string, LastCheckinDate)
    TERN_ITEM_MEMBER(bool, Field41)
    TERN_ITEM_MEMBER(int32_t, Field5)
    TERN_ITEM_MEMBER(int32_t, Field11)
    TERN_ITEM_PLAIN(int32_t, CEId)
    TERN_ITEM_MEMBER(bool, Field15)
    TERN_ITEM_MEMBER(std::wstring, PubInstance)
    TERN_ITEM_MEMBER(std::wstring, ListedDocumentName)
    TERN_ITEM_MEMBER(std::wstring, LayoutCheckedoutBy)
    TERN_ITEM_MEMBER(std::wstring, ContentCheckedoutBy)
    TERN_ITEM_MEMBER(std::wstring, Folio)
    TERN_ITEM_MEMBER(std::wstring, Template)
    TERN_ITEM_MEMBER(std::wstring, DocumentName)
private:
    TernItemParent mParent;
    // ObjFuncIds, a few lines down, is a std::set: repeated ids collapse and iteration runs in
    // ascending order. Inserting 7, 3 and 7 leaves 3 and 7, so its size can be smaller than the
    // number of ids inserted, and their original order is lost.
    TERN_ITEM_MEMBER(int32_t, InDesignNumber)
    TERN_ITEM_MEMBER(bool, PDFValid)
    TERN_ITEM_MEMBER(int32_t, Field43)
    TERN_ITEM_MEMBER(std::set<int32_t>, ObjFuncIds)
    TERN_ITEM_MEMBER(int32_t, Field42)
};

// Has a CE id but no parent reference, so GetParent() is whatever TernItem answers.
// GetPubInstance() returns text and is no substitute for an item pointer.
class TernItemEi : public TernItem {
public:
    static constexpr int32_t kKind = kObjEi;
    TernItemEi();
    explicit TernItemEi(const SOBase& record);
    std::wstring GetKindName() const override;
    std::string GetTypeKey() const override;
    int32_t GetCEId() const override { return mCEId; }
    void Update(const SOBase& record) override;
    // The name of the EI's type in the global master data.
    std::wstring GetTypeName() const;

private:
    void Fill(const SOBase& r);
    // The item keeps the type as a number; GetTypeName() supplies the text from the master data.
    // Code that branches on the type should use this number.
    TERN_ITEM_MEMBER(int32_t, TypeId)
    TERN_ITEM_MEMBER(int32_t, StageId)
    TERN_ITEM_MEMBER(int32_t, Field6)
    TERN_ITEM_MEMBER(int32_t, Field7)
    TERN_ITEM_MEMBER(int32_t, Field9)
    TERN_ITEM_MEMBER(int32_t, Field10)
    TERN_ITEM_PLAIN(int32_t, CEId)
    TERN_ITEM_MEMBER(int32_t, Field12)
    TERN_ITEM_MEMBER(std::string, LastCheckinDate)
    TERN_ITEM_MEMBER(int32_t, Field13)
    TERN_ITEM_MEMBER(std::string, CreationDate)
    TERN_ITEM_MEMBER(std::wstring, PubInstance)
    TERN_ITEM_MEMBER(std::wstring, Field15)
    TERN_ITEM_MEMBER(std::wstring, CheckedoutBy)
    TERN_ITEM_MEMBER(std::wstring, CreatedBy)
    TERN_ITEM_MEMBER(int32_t, SchemaId)
    TERN_ITEM_MEMBER(int32_t, Field23)
    TERN_ITEM_MEMBER(int32_t, ContentsSequence)
    TERN_ITEM_MEMBER(bool, IsTemplate)
    TERN_ITEM_MEMBER(int32_t, Field5)
    TERN_ITEM_MEMBER(int32_t, Field29)
    TERN_ITEM_MEMBER(std::set<int32_t>, ObjFuncIds)
    TERN_ITEM_MEMBER(int32_t, Field21)
    TERN_ITEM_MEMBER(int32_t, Field30)
    TERN_ITEM_MEMBER(int32_t, Field31)
    TERN_ITEM_MEMBER(int32_t, Field32)
    TERN_ITEM_MEMBER(int32_t, Field33)
    TERN_ITEM_MEMBER(int32_t, Field34)
    TERN_ITEM_MEMBER(std::wstring, ContentCheckedoutBy)
    TERN_ITEM_MEMBER(int32_t, Field36)
    TERN_ITEM_MEMBER(int32_t, InDesignPage)
};

// The lifetime of this item matters outside memory, since destroying it removes a file. Code that
// displays the preview must keep the item alive for as long as it needs that file. The destructor
// body runs before the members are destroyed, so mPreviewFileName can still be read there.
class TernItemDocument : public TernItem {
public:
    static constexpr int32_t kKind = kObjDocument;
    TernItemDocument();
    explicit TernItemDocument(const SOBase& record);
    // Deletes the document's preview file from the user's repository.
    ~TernItemDocument() override;
    std::wstring GetKindName() const override;
    std::string GetTypeKey() const override;
    void Update(const SOBase& record) override;

private:
    void Fill(const SOBase& r);
    TERN_ITEM_MEMBER(int32_t, Version)
    TERN_ITEM_MEMBER(bool, CheckedOut)
    TERN_ITEM_MEMBER(std::wstring, PreviewFileName)
};

// Leaves GetCEId() and GetParent() to TernItem, so those calls give the base's answer for a
// library.
class TernItemLibrary : public TernItem {
public:
    static constexpr int32_t kKind = kObjLibrary;
    TernItemLibrary();
    explicit TernItemLibrary(const SOBase& record);
    std::wstring GetKindName() const override;
    std::string GetTypeKey() const override;
    void Update(const SOBase& record) override;
    // Turns the numeric CheckedoutBy into a name for display and returns it as a new string.
    std::wstring GetCheckedOutByName() const;

private:
    void Fill(const SOBase& r);
    // CheckedoutBy, on the next line, is a number in this class, while the page, EI and binary
    // classes hold their checkout users as text. Code shared between them cannot treat the
    // accessors alike.
    TERN_ITEM_MEMBER(int32_t, Version)
    TERN_ITEM_MEMBER(int32_t, CheckedoutBy)
};

class TernItemPublicity : public TernItem {
public:
    static constexpr int32_t kKind = kObjAd;
    class AuxValue {
    public:
        // Lets a caller declare an empty value to pass as the out argument of GetAuxValue(); both
        // numbers are then 0 and both strings empty.
        AuxValue() = default;
        // The definition id and the type are neighbouring int32_t parameters, so swapping them
        // compiles without complaint. The definition id comes first.
        AuxValue(const std::wstring& name, int32_t definitionId, int32_t type, const std::wstring& value)
            : mName(name), mDefinitionId(definitionId), mType(type), mValue(value)
        {
        }
        // Declaring the destructor, even as defaulted, suppresses the implicit move operations.
        // Growing a vector of these values therefore copies both strings of each element, so
        // reserving the size beforehand saves work.
        virtual ~AuxValue() = default;
        const std::wstring& GetName() const { return mName; }
        int32_t GetDefinitionId() const { return mDefinitionId; }
        int32_t GetType() const { return mType; }
        const std::wstring& GetValue() const { return mValue; }
        // Sort order of two values of one definition: negative, 0 or positive.
        int Compare(const AuxValue& other) const;

    private:
        std::wstring mName;
        int32_t mDefinitionId = 0;
        int32_t mType = 0;
        std::wstring mValue;
    };

    TernItemPublicity();
    explicit TernItemPublicity(const SOBase& record);
    // Fixes the kind for this class, whatever the base or the record carries; the other item
    // classes here leave GetKind() to TernItem. It must stay equal to kKind, or the kind reported
    // and the kind used for casts would disagree.
    int32_t GetKind() const override { return kObjAd; }
    std::wstring GetKindName() const override;
    std::string GetTypeKey() const override;
    int32_t GetCEId() const override { return mCEId; }
    void Update(const SOBase& record) override;
    // Copies the value into the caller's object, so it does not depend on the item afterwards.
    // Check the result before reading `out`, because false means there is no value to use.
    bool GetAuxValue(int32_t definitionId, AuxValue& out) const;
    const std::vector<AuxValue>& GetAuxValues() const { return mAuxValues; }

private:
    void Fill(const SOBase& r);
    TERN_ITEM_PLAIN(int32_t, CEId)
    TERN_ITEM_MEMBER(int32_t, Field3)
    TERN_ITEM_MEMBER(std::wstring, Code)
    TERN_ITEM_MEMBER(int32_t, HUnit)
    TERN_ITEM_MEMBER(int32_t, Width)
    TERN_ITEM_MEMBER(int32_t, VUnit)
    TERN_ITEM_MEMBER(int32_t, Height)
    TERN_ITEM_MEMBER(std::wstring, File)
    TERN_ITEM_MEMBER(int32_t, Folio)
    TERN_ITEM_MEMBER(int32_t, Color)
    TERN_ITEM_MEMBER(int32_t, OddEven)
    TERN_ITEM_MEMBER(int32_t, Field16)
private:
    // Holds the elements by value: an object of a class derived from AuxValue would be cut down to
    // its AuxValue part when stored.
    std::vector<AuxValue> mAuxValues;
};

class TernItemTask : public TernItem {
public:
    static constexpr int32_t kKind = kObjTask;
    TernItemTask();
    explicit TernItemTask(const SOBase& record);
    std::wstring GetKindName() const override;
    std::string GetTypeKey() const override;
    void Update(const SOBase& record) override;
    // No member holds this text under its own name, so it is worked out on each call and returned
    // by value; the same goes for GetReceptorText().
    std::wstring GetAssignerText() const;
    std::wstring GetReceptorText() const;

private:
    void Fill(const SOBase& r);
    // The date members below are narrow strings that start empty, so an unset date shows as empty
    // text. Test for that before converting one.
    TERN_ITEM_MEMBER(int32_t, Field3)
    TERN_ITEM_MEMBER(int32_t, Field4)
    TERN_ITEM_MEMBER(int32_t, Field5)
    TERN_ITEM_MEMBER(int32_t, Field6)
    TERN_ITEM_MEMBER(std::wstring, Field8)
    TERN_ITEM_MEMBER(std::string, InitialDate)
    TERN_ITEM_MEMBER(std::string, FinalDate)
    TERN_ITEM_MEMBER(std::string, RealInitialDate)
    TERN_ITEM_MEMBER(std::string, RealFinalDate)
    TERN_ITEM_MEMBER(std::string, AssignationDate)
    TERN_ITEM_MEMBER(std::string, ReceptionDate)
    TERN_ITEM_MEMBER(std::string, ConfirmationDate)
    TERN_ITEM_MEMBER(std::string, ResponseDate)
    TERN_ITEM_MEMBER(std::wstring, Field16)
    TERN_ITEM_MEMBER(std::wstring, Field17)
    TERN_ITEM_MEMBER(std::wstring, Field18)
    TERN_ITEM_MEMBER(int32_t, RealizationPercent)
    TERN_ITEM_MEMBER(int32_t, Field14)
    TERN_ITEM_MEMBER(int32_t, Field15)
    TERN_ITEM_MEMBER(std::wstring, NameText)
    TERN_ITEM_MEMBER(int32_t, Generator)
    TERN_ITEM_MEMBER(bool, Obsolete)
    TERN_ITEM_MEMBER(int32_t, Acceptance)
    TERN_ITEM_MEMBER(int32_t, Field27)
    TERN_ITEM_MEMBER(int32_t, Field28)
    TERN_ITEM_MEMBER(std::wstring, IdentityCode)
};

class TernItemUser : public TernItem {
public:
    static constexpr int32_t kKind = kObjUser;
    TernItemUser();
    explicit TernItemUser(const SOBase& record);
    std::wstring GetKindName() const override;
    std::string GetTypeKey() const override;
    void Update(const SOBase& record) override;

private:
    void Fill(const SOBase& r);
    TERN_ITEM_MEMBER(std::wstring, Login)
};

// Adds no members of its own, so Fill() has only state inherited from TernItem to set.
class TernItemDepartment : public TernItem {
public:
    static constexpr int32_t kKind = kObjDepartment;
    TernItemDepartment();
    explicit TernItemDepartment(const SOBase& record);
    std::wstring GetKindName() const override;
    std::string GetTypeKey() const override;
    void Update(const SOBase& record) override;

private:
    void Fill(const SOBase& r);
};

class TernItemBinary : public TernItem {
public:
    static constexpr int32_t kKind = kObjBinary;
    TernItemBinary();
    explicit TernItemBinary(const SOBase& record);
    std::wstring GetKindName() const override;
    std::string GetTypeKey() const override;
    void Update(const SOBase& record) override;
    // The file name's extension without the dot; empty when it has none.
    std::wstring GetFileExtension() const;

private:
    void Fill(const SOBase& r);
    // FileType is text and FileTypeId a number, stored as separate members. GetFileExtension() is
    // a third source, taken from the file name, and need not agree with either.
    TERN_ITEM_MEMBER(int32_t, Field4)
    TERN_ITEM_MEMBER(std::wstring, CheckedoutBy)
    TERN_ITEM_MEMBER(std::wstring, FileName)
    TERN_ITEM_MEMBER(std::wstring, ThumbnailFile)
    TERN_ITEM_MEMBER(std::wstring, Field10)
    TERN_ITEM_MEMBER(std::wstring, FileType)
    TERN_ITEM_MEMBER(int32_t, StageId)
    TERN_ITEM_MEMBER(int32_t, FileTypeId)
};

class TernItemSketch : public TernItem {
public:
    static constexpr int32_t kKind = kObjSketch;
    // Groups number pairs by page: the manager holds the pages and each page holds its pairs. Both
    // levels expose their vectors as const, so changes go through the Add() methods and Clear().
    class ModuleManager {
    public:
        class ModulePage {
        public:
            // There is no default constructor, so a page cannot exist without its number; as a
            // result, mPages cannot be grown with resize(n).
            explicit ModulePage(int32_t page) : mPage(page) {}
            virtual ~ModulePage() = default;
            int32_t GetPage() const { return mPage; }
            const std::vector<std::pair<int32_t, int32_t>>& GetModules() const { return mModules; }
            // Appends the pair and keeps the pairs sorted by second, then first value.
            void Add(int32_t first, int32_t second);

        private:
            int32_t mPage;
            // The order differs from the built-in one of std::pair, which compares the first value
            // first. Adding (3,2), (1,2) and (5,1) gives (5,1), (1,2), (3,2); a plain std::sort
            // would give (1,2), (3,2), (5,1).
            std::vector<std::pair<int32_t, int32_t>> mModules;
        };

        virtual ~ModuleManager() = default;
        const std::vector<ModulePage>& GetPages() const { return mPages; }
        // Drops the pages together with their pairs. Call it before reusing the manager for other
        // data, because Add() only adds to what is there.
        void Clear() { mPages.clear(); }
        void Add(int32_t page, int32_t first, int32_t second);

    private:
        std::vector<ModulePage> mPages;
    };

    TernItemSketch();
    explicit TernItemSketch(const SOBase& record);
    std::wstring GetKindName() const override;
    std::string GetTypeKey() const override;
    void Update(const SOBase& record) override;
    // Dereferences without a test, which relies on mModules never being null. The reference is
    // valid only while the item lives.
    const ModuleManager& GetModuleManager() const { return *mModules; }

private:
    void Fill(const SOBase& r);
    TERN_ITEM_MEMBER(int32_t, Field4)
    TERN_ITEM_MEMBER(std::wstring, Proprietor)
private:
    // Created by the default initializer, so a constructor that does not mention it still gets an
    // empty manager. Empty it with Clear(), never with reset(), or GetModuleManager() would
    // dereference null. The unique_ptr also makes the item non-copyable.
    std::unique_ptr<ModuleManager> mModules = std::make_unique<ModuleManager>();
};

// A field of the query-designer catalogue: what a (kind, sub id, field id) triple of a
// stored query names. It has an id (unique within its catalogue object), a value type
// code (0 String, 1 Integer, 2 Choice, 3 Bool, 4 Date) and a display name (translated
// for the fixed tables, the server's text for fields the server defines). A choice field
// also names the list its choices come from. Fields belong to their catalogue object.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class TernCQueryField {
public:
    enum Type : int32_t { kString = 0, kInteger = 1, kChoice = 2, kBool = 3, kDate = 4 };

    TernCQueryField(int32_t id, int32_t type, std::wstring name);
    virtual ~TernCQueryField();
    TernCQueryField(const TernCQueryField&) = delete;
    TernCQueryField& operator=(const TernCQueryField&) = delete;

    int32_t GetId() const { return mId; }
    int32_t GetType() const { return mType; }
    const std::wstring& GetName() const { return mName; }

    // Adds the field's choices to `choices` (an id already there takes the new text;
    // nothing is removed). Only choice fields have choices.
    virtual void FillChoices(std::map<int32_t, std::wstring>& choices) const;

private:
    int32_t mId;
    int32_t mType;
    std::wstring mName;
};

class TernCQueryFieldString : public TernCQueryField {
public:
    TernCQueryFieldString(int32_t id, std::wstring name) : TernCQueryField(id, kString, std::move(name)) {}
};

class TernCQueryFieldInteger : public TernCQueryField {
public:
    TernCQueryFieldInteger(int32_t id, std::wstring name) : TernCQueryField(id, kInteger, std::move(name)) {}
};

// An integer field that holds an object's id (its own or another object's).
class TernCQueryFieldKey : public TernCQueryFieldInteger {
public:
    using TernCQueryFieldInteger::TernCQueryFieldInteger;
};

class TernCQueryFieldBool : public TernCQueryField {
public:
    TernCQueryFieldBool(int32_t id, std::wstring name) : TernCQueryField(id, kBool, std::move(name)) {}
};

class TernCQueryFieldDate : public TernCQueryField {
public:
    TernCQueryFieldDate(int32_t id, std::wstring name) : TernCQueryField(id, kDate, std::move(name)) {}
};

// A field whose values are picked from a list. Lists by id:
//   0, 1, 7, 8  instance-group, publication-instance, page and EI stages of every
//               structural configuration (ascending id), as "<configuration>-<stage>"
//   3 schemas, 5 function-object classes, 9 users, 10 EI types, 11 actions,
//   12 departments, 13 binary file types
//   14, 15      the values of the aux-data list `listArgument`
//   16          1 "accepted", -1 "pending", 0 "rejected"
//   17          binary stages of every file type (ascending id), as "<type>-<stage>"
//   18          1 "B/N", 4 "Color"
// Lists 2, 4, 6 and any other id offer no choices. The choice id is the stage id
// alone, so a stage id held by two configurations keeps the later one's text.
class TernCQueryFieldChoice : public TernCQueryField {
public:
    TernCQueryFieldChoice(int32_t id, std::wstring name, int32_t listId, int32_t listArgument = 0);

    int32_t GetListId() const { return mListId; }
    int32_t GetListArgument() const { return mListArgument; }

    void FillChoices(std::map<int32_t, std::wstring>& choices) const override;

private:
    int32_t mListId;
    int32_t mListArgument;
};

// One editable value of the user interface: a property of a server object in the
// property panel, a condition field of the filter form, or an attribute of an EI content
// node. The record has value semantics (copied whole, choices included). Only the value
// member of its type code is meaningful; the "second" members hold the upper bound of a
// "Between" filter condition. Texts that travel are written in the "C" locale.
#pragma once

#include "TernPropertyChoice.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class EISchema;
class TernPropertyComponent;
class xsd__anyType;

class TernProperty {
public:
    // Value type codes: which value member is used, which editor shows it and how the
    // value is written as text.
    enum Type : int32_t {
        kText = 1,       // wide text
        kInteger = 2,    // int32
        kDecimal = 3,    // double, six decimals as text
        kDate = 4,       // narrow "%04d-%02d-%02d" text
        kBoolean = 5,    // "1" or "0"
        kPath = 6,       // wide text: a folder
        kChoice = 7,     // int32: the chosen choice's id
        kColour = 8,     // int32: 0xRRGGBB
        kUtf8Text = 9,   // narrow UTF-8 text; no text form
        kChoices = 10,   // wide text: chosen ids joined with ","
    };

    TernProperty(const TernProperty& other) = default;
    TernProperty& operator=(const TernProperty& other) = default;
    virtual ~TernProperty();

    // A choice record with its own choices; `chosenId` goes in the integer value.
    TernProperty(std::vector<TernPropertyChoice> choices, int32_t type, const std::wstring& label,
                 const std::string& key, bool editable, int32_t chosenId, bool singleLine, bool reload);
    // An aux-data field: the value is taken from `value` when its class suits the type
    // code (codes 1, 6, 10 a string; 2, 7, 8 an int; 3 a double; 4 a date; 5 a boolean),
    // else it stays empty. `value` may be null; it is only read.
    TernProperty(int32_t auxDataId, int32_t type, const std::wstring& label, const std::string& key,
                 int32_t choiceListId, bool editable, const xsd__anyType* value, bool singleLine, bool reload);
    TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable,
                 const std::wstring& text, bool singleLine, bool reload);
    TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable,
                 const wchar_t* text, bool singleLine, bool reload);
    TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable,
                 const std::string& narrowText, bool singleLine, bool reload);
    TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable,
                 const char* narrowText, bool singleLine, bool reload);
    TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable, bool value,
                 bool singleLine, bool reload);
    TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable, int32_t value,
                 bool singleLine, bool reload);
    TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable, double value,
                 bool singleLine, bool reload);

    // The aux-data definition's id; 0 for a record that is not an aux-data field.
    int32_t GetAuxDataId() const { return mAuxDataId; }
    int32_t GetType() const { return mType; }
    int32_t GetChoiceListId() const { return mChoiceListId; }
    bool IsEditable() const { return mEditable; }
    bool IsAuxData() const { return mAuxData; }
    bool IsSingleLine() const { return mSingleLine; }
    bool ReloadAfterCommit() const { return mReload; }
    const std::wstring& GetLabel() const { return mLabel; }
    const std::string& GetKey() const { return mKey; }
    const std::vector<TernPropertyChoice>& GetChoices() const { return mChoices; }
    const std::wstring& GetTextValue() const { return mText; }
    // The date text of code 4 and the UTF-8 text of code 9.
    const std::string& GetDateValue() const { return mNarrow; }
    int32_t GetIntValue() const { return mInt; }
    double GetDoubleValue() const { return mDouble; }
    bool GetBoolValue() const { return mBool; }
    const std::wstring& GetSecondTextValue() const { return mSecondText; }
    const std::string& GetSecondDateValue() const { return mSecondNarrow; }
    int32_t GetSecondIntValue() const { return mSecondInt; }
    double GetSecondDoubleValue() const { return mSecondDouble; }
    bool GetSecondBoolValue() const { return mSecondBool; }

    void SetTextValue(const std::wstring& value) { mText = value; }
    void SetDateValue(const std::string& value) { mNarrow = value; }
    void SetIntValue(int32_t value) { mInt = value; }
    void SetDoubleValue(double value) { mDouble = value; }
    void SetBoolValue(bool value) { mBool = value; }
    void SetSecondTextValue(const std::wstring& value) { mSecondText = value; }
    void SetSecondDateValue(const std::string& value) { mSecondNarrow = value; }
    void SetSecondIntValue(int32_t value) { mSecondInt = value; }
    void SetSecondDoubleValue(double value) { mSecondDouble = value; }
    void SetSecondBoolValue(bool value) { mSecondBool = value; }
    void AddChoice(int32_t id, const std::wstring& text) { mChoices.push_back({id, text}); }

    // The value as text in the "C" locale: the text of codes 1, 6, 10; decimal digits of
    // codes 2, 7, 8; six fixed decimals for code 3; the date text of code 4; "1" or "0"
    // for code 5; empty for code 9 and unknown codes.
    std::wstring GetValueText() const;
    // The second value as text, by the same rules.
    std::wstring GetSecondValueText() const;
    // The text of the first choice whose id is the integer value; empty when none. The
    // choices are the record's own, or, without own ones, the server value list of the
    // choice-list id (from the master-data cache, loaded on first use).
    std::wstring GetChoiceText() const;
    // The integer value becomes the id of the first choice whose text equals `text`
    // exactly; unchanged when none does.
    void SelectChoiceByText(const std::wstring& text);
    // The key under which a filter condition on this record is stored: the key, or for
    // an aux-data field the key, "_" and the aux-data id.
    std::string GetFilterKey() const;
    // The value as the server's aux-data value, or null for code 9 and unknown codes.
    std::unique_ptr<xsd__anyType> CreateAuxDataValue() const;
    // A new editor row for the type code (1 and 9 text, 2 integer, 3 decimal, 4 date, 5
    // boolean, 6 path, 7 choice, 8 colour, 10 several choices); null for codes of 0 or
    // less or above 10. Filter mode adds the operator combo.
    [[nodiscard]] std::unique_ptr<TernPropertyComponent> CreateComponent(bool filterMode) const;
    // Whether two records show different things: label, type code or the value of the
    // type. A NaN decimal differs; a code 9 record differs from every record, itself too.
    bool Differs(const TernProperty& other) const;

    // Appends one record per usable attribute of the global element `element` (no
    // namespace) of the schema, in the model's order, skipping the names in `skip`.
    // Nothing for an unknown element or one of simple type.
    static void BuildFromSchema(const EISchema& schema, const std::wstring& element, std::vector<TernProperty>& out,
                                const std::set<std::wstring>& skip);

private:
    TernProperty(int32_t type, const std::wstring& label, const std::string& key, bool editable, bool singleLine,
                 bool reload);
    std::wstring ValueText(const std::wstring& text, const std::string& narrow, int32_t number, double decimal,
                           bool flag) const;

    int32_t mAuxDataId = 0;
    int32_t mType = 0;
    int32_t mChoiceListId = 0;
    bool mEditable = false;
    bool mAuxData = false;
    bool mSingleLine = true;
    bool mReload = false;
    std::wstring mLabel;
    std::string mKey;
    std::vector<TernPropertyChoice> mChoices;
    std::wstring mText;
    std::string mNarrow;
    int32_t mInt = 0;
    double mDouble = 0;
    bool mBool = false;
    std::wstring mSecondText;
    std::string mSecondNarrow;
    int32_t mSecondInt = 0;
    double mSecondDouble = 0;
    bool mSecondBool = false;
};

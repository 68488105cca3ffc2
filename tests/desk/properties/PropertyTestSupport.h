// Shared by the object-property tests: the demo session with fresh master-data caches and
// the user's privileges scripted, server object records built field by field, and the
// rows a kind gives an item.
#pragma once

#include "DemoDeskSession.h"
#include "PrivilegesAnswer.h"
#include "SoapData.h"
#include "TernCEManager.h"
#include "TernErrorManager.h"
#include "TernErrorPresenter.h"
#include "TernGlobalData.h"
#include "TernItem.h"
#include "TernObjectProperty.h"
#include "TernPrivileges.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace propertytest {

// The demo session; the master-data caches load from this test's server. The user holds
// exactly `privileges`, about no object (group 0) and about the demo configuration (1).
struct PropertyDesk {
    explicit PropertyDesk(const std::vector<int>& privileges = {})
    {
        TernCEManager::ResetForTesting();
        TernGlobalData::ResetForTesting();
        std::vector<std::pair<int, int>> grants;
        for (int privilege : privileges) {
            grants.emplace_back(privilege, 0);
            grants.emplace_back(privilege, 1);
        }
        terntest::DeskServer().Queue(44, terntest::PrivilegesAnswer(grants));
        TernPrivileges::Instance().Load();
    }
    ~PropertyDesk()
    {
        TernCEManager::ResetForTesting();
        TernGlobalData::ResetForTesting();
    }
    terntest::DemoDeskSession demo;
};

// A server object record of `kind`, built field by field, and its item (not cached).
class Record {
public:
    Record(int kind, int id, int fields = 45) : mKind(kind), mRecord(kind, nullptr, fields) { mRecord.SetInt(1, id); }
    Record& Int(size_t field, int value) { return mRecord.SetInt(field, value), *this; }
    Record& Text(size_t field, const std::wstring& value) { return mRecord.SetString(field, value), *this; }
    Record& Bool(size_t field, bool value) { return mRecord.SetBool(field, value), *this; }
    Record& Double(size_t field, double value) { return mRecord.SetDouble(field, value), *this; }
    Record& Date(size_t field, const std::string& value) { return mRecord.SetDate(field, value), *this; }
    // An SOAuxData record with a text value appended to the list in `field`.
    Record& Aux(size_t field, int id, const std::wstring& name, bool shown, bool editable,
                const std::wstring& value = L"v")
    {
        SoapData aux(11);
        aux.SetInt(0, id);
        aux.SetString(1, name);
        aux.SetInt(2, 1);
        aux.SetBool(3, shown);
        aux.SetBool(4, editable);
        aux.SetString(5, value);
        aux.SetInt(7, 0);
        mRecord.AddRecordToField(field, aux);
        return *this;
    }
    Record& Channel(size_t field, int id, const std::wstring& name, bool flag)
    {
        SoapData channel(3);
        channel.SetInt(0, id);
        channel.SetString(1, name);
        channel.SetBool(2, flag);
        mRecord.AddRecordToField(field, channel);
        return *this;
    }
    TernItemRef Item() const { return TernItem::Create(mKind, mRecord); }

private:
    int mKind;
    SOBase mRecord;
};

inline std::vector<TernProperty> Rows(TernObjectProperty& kind, const TernItemRef& item)
{
    std::vector<TernProperty> rows;
    kind.GetProperties(rows, item.Get());
    return rows;
}

inline std::vector<std::string> Keys(const std::vector<TernProperty>& rows)
{
    std::vector<std::string> keys;
    for (const TernProperty& row : rows)
        keys.push_back(row.GetKey());
    return keys;
}

// Key -> editable, for rows whose keys differ.
inline std::map<std::string, bool> Editable(const std::vector<TernProperty>& rows)
{
    std::map<std::string, bool> editable;
    for (const TernProperty& row : rows)
        editable[row.GetKey()] = row.IsEditable();
    return editable;
}

inline const TernProperty* Find(const std::vector<TernProperty>& rows, const std::string& key)
{
    for (const TernProperty& row : rows)
        if (row.GetKey() == key)
            return &row;
    return nullptr;
}

inline std::vector<int> ChoiceIds(const TernProperty* row)
{
    std::vector<int> ids;
    if (row)
        for (const TernPropertyChoice& choice : row->GetChoices())
            ids.push_back(choice.id);
    return ids;
}

} // namespace propertytest

namespace propertytest {

// A scripted answer whose result 0 is a list of records of typed values ("i:1", "s:x",
// "b:true"; anything else leaves the field empty).
inline ternpeers::StandinAnswer ListAnswer(int fields, std::vector<std::vector<std::string>> rows)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [fields, rows](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* list = d.mData->GetOrCreateArrayAt(0);
        for (const auto& row : rows) {
            ovs__array* record = soap_new_ovs__array(d.soap, -1);
            record->Resize(fields);
            for (size_t i = 0; i < row.size(); ++i) {
                const std::string& value = row[i];
                const std::string text = value.size() > 2 ? value.substr(2) : std::string();
                if (value.rfind("i:", 0) == 0)
                    record->SetIntAt(i, std::stoi(text));
                else if (value.rfind("b:", 0) == 0)
                    record->SetBoolAt(i, text == "true");
                else if (value.rfind("s:", 0) == 0)
                    record->SetStringAt(i, std::wstring(text.begin(), text.end()));
            }
            record->FillEmpty();
            list->Append(record);
        }
        d.mData->FillEmpty();
    };
    return answer;
}

// Records the errors reported while it lives (the error dialog's place).
struct RecordedErrors : TernErrorPresenter {
    RecordedErrors() : previous(TernErrorManager::GetPresenter()), mode(TernErrorManager::GetReportMode())
    {
        TernErrorManager::SetPresenter(this);
        TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Dialog);
    }
    ~RecordedErrors() override
    {
        TernErrorManager::SetReportMode(mode);
        TernErrorManager::SetPresenter(previous);
    }
    bool Present(int32_t code, const std::wstring& text, const std::vector<TernErrorInfo>&) override
    {
        reports.push_back(std::to_wstring(code) + L" " + text);
        return true;
    }
    TernErrorPresenter* previous;
    TernErrorManager::ReportMode mode;
    std::vector<std::wstring> reports;
};

inline ternpeers::StandinAnswer ErrorAnswer()
{
    ternpeers::StandinAnswer answer;
    answer.errorCode = 9;
    answer.errorText = L"Refused";
    return answer;
}

} // namespace propertytest

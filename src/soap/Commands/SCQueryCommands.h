// Stored queries, saved filters and user preferences.
#pragma once
#include "SCCatalogue.h"

#include <vector>

TERN_RECORD(SDQuery, 10)
    int GetQueryId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
    int GetNumber1() const { return GetInt(2); }
    int GetNumber2() const { return GetInt(3); }
    int GetNumber3() const { return GetInt(4); }
    bool GetFlag1() const { return GetBool(7); }
    bool GetFlag2() const { return GetBool(8); }
};

TERN_RECORD(SDQueryDefLine, 10)
    int GetObjectKind() const { return GetInt(3); }
    int GetSubId() const { return GetInt(4); }
    int GetFieldId() const { return GetInt(5); }
    std::wstring GetValue1() const { return GetString(7); }
    std::wstring GetValue2() const { return GetString(8); }
};

TERN_RECORD(SDDirectQueryParameter, 5)
    std::wstring GetName() const { return GetString(1); }
    int GetParameterType() const { return GetInt(2); }
    int GetObjectKind() const { return GetInt(3); }
    int GetFieldId() const { return GetInt(4); }
};

// The value of one query parameter as entered; field 0 stays empty.
TERN_RECORD(SDQueryParameter, 2)
    void SetValue(const std::wstring& value) { SetString(1, value); }
    // A number written in the "C" locale.
    void SetNumber(double value);
};

TERN_RECORD(SDDefFilter, 6)
    int GetId() const { return GetInt(0); }
    int GetOperatorId() const { return GetInt(2); }
    std::string GetFilterKey() const { return GetCString(3); }
    std::wstring GetValue() const { return GetString(4); }
    std::wstring GetSecondValue() const { return GetString(5); }
    void SetOperatorId(int id) { SetInt(2, id); }
    void SetFilterKey(const std::string& key) { SetCString(3, key); }
    void SetValue(const std::wstring& value) { SetString(4, value); }
    void SetSecondValue(const std::wstring& value) { SetString(5, value); }
};

TERN_RECORD(SDFilter, 7)
    int GetFilterId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
    int GetUserId() const { return GetInt(2); }
    int GetObjectKind() const { return GetInt(3); }
    bool GetCurrent() const { return GetBool(4); }
    bool GetSelected() const { return GetBool(5); }
    int GetConditionCount() const { return GetListCount(6); }
    bool GetCondition(int index, SDDefFilter& out) const { return GetListItem(6, index, out); }

    void SetName(const std::wstring& name) { SetString(1, name); }
    void SetUserId(int id) { SetInt(2, id); }
    void SetObjectKind(int kind) { SetInt(3, kind); }
    void SetCurrent(bool value) { SetBool(4, value); }
    void SetSelected(bool value) { SetBool(5, value); }
    // Conditions whose operator is `unusedOperatorId` are not saved; the field holds
    // a list even when no condition is left.
    void SetConditions(std::vector<SDDefFilter>& conditions, int unusedOperatorId);
};

// One requested user preference; unset fields compare as 0 or empty.
TERN_RECORD(SDUserPref, 4)
    SDUserPref(int prefId, int key1, int key2, const std::wstring& keyText, struct soap* ctx = nullptr)
        : SoapData(kFields, ctx)
    {
        SetInt(0, prefId);
        SetInt(1, key1);
        SetInt(2, key2);
        SetString(3, keyText);
    }
};

TERN_COMMAND(SCGetQueries, 6, 4)
    void SetQueryUserId(int id) { SetIntParam(0, id); }
    void SetFlag(bool value) { SetBoolParam(1, value); }
    void AddObjectKind(int kind) { AddIntToParam(2, kind); }
    int GetQueryCount() const { return GetResultCount(0); }
    bool GetQuery(int index, SDQuery& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCGetQueryDef, 154, 1)
    void SetQueryId(int id) { SetIntParam(0, id); }
    int GetQueryType() const { return GetIntResult(0); }
    int GetLineCount() const { return GetResultCount(1); }
    bool GetLine(int index, SDQueryDefLine& out) const { return GetResultRecord(1, index, out); }
    int GetDirectParameterCount() const { return GetResultCount(2); }
    bool GetDirectParameter(int index, SDDirectQueryParameter& out) const { return GetResultRecord(2, index, out); }
    int GetObjectKind() const { return GetIntResult(3); }
    int GetSubId() const { return GetIntResult(4); }
    std::wstring GetQueryName() const { return GetStringResult(5); }
};

TERN_COMMAND(SCExecuteQuery, 267, 11)
    void SetQueryId(int id) { SetIntParam(0, id); }
    void SetDocumentId(int id) { SetStringParam(1, NumberText(id)); }
    void SetDocumentNumber(int value) { SetStringParam(2, NumberText(value)); }
    // The bare ID for one object, "(a,b,...)" for several; nothing for none.
    void SetSelectedObjects(const std::vector<int>& ids, int firstTypeCode);
    // "(a,b,...)"; slot 4 becomes 5.
    void SetDocumentPages(const std::vector<int>& ids);
    void SetSlot6(int value) { SetIntParam(6, value); }
    void SetRowLimit(int value) { SetIntParam(7, value); }
    void SetSlot8(bool value) { SetBoolParam(8, value); }
    void SetSlot9() { SetBoolParam(9, false); }
    void AddParameter(SDQueryParameter& parameter) { AddRecordToParam(10, parameter); }

    int GetFoundCount() const { return GetResultCount(0); }
    bool GetFound(int index, SDObject& out) const { return GetResultRecord(0, index, out); }
    int GetTotal() const { return GetIntResult(1); }
    int GetObjectCount() const { return GetResultCount(2); }
    SOBase* GetObject(int index) const;

    // Texts built from integers only.
    static std::wstring NumberText(int value);
    static std::wstring IdListText(const std::vector<int>& ids);
};

TERN_COMMAND(SCLoadFilter, 191, 3)
    void SetFilterUserId(int id) { SetIntParam(0, id); }
    void SetObjectKind(int kind) { SetIntParam(1, kind); }
    void SetFlag(bool value) { SetBoolParam(2, value); }
    int GetFilterCount() const { return GetResultCount(0); }
    bool GetFilter(int index, SDFilter& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCSaveFilter, 192, 1)
    void AddFilter(SDFilter& filter) { AddRecordToParam(0, filter); }
    int GetFilterCount() const { return GetResultCount(0); }
    bool GetFilter(int index, SDFilter& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCDeleteFilter, 193, 1)
    void SetFilterId(int id) { SetIntParam(0, id); }
};

TERN_COMMAND(SCGetUserPref, 95, 2)
    void AddPref(SDUserPref& pref) { AddRecordToParam(1, pref); }
    // The value of the first returned preference whose ID, key numbers and key text
    // equal the request's; 0 or empty when none matches or the value has another type.
    double GetDoublePref(const SDUserPref& pref) const;
    int GetIntPref(const SDUserPref& pref) const;
    std::wstring GetStringPref(const SDUserPref& pref) const;

private:
    xsd__anyType* FindValue(const SDUserPref& pref) const;
};

TERN_COMMAND(SCSetUserPref, 96, 1)
    void AddDoublePref(int prefId, int key1, int key2, double value);
    void AddIntPref(int prefId, int key1, int key2, int value);
    void AddStringPref(int prefId, const std::wstring& keyText, const std::wstring& value);
};

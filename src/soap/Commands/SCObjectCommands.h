// EI, object, property, stage, export and preset commands.
#pragma once
#include "SCCatalogue.h"

// Stage information of one page or EI.
TERN_RECORD(SDObjectStageInfo, 6)
    SDObjectStageInfo(int objectId, int typeCode, struct soap* ctx = nullptr) : SoapData(kFields, ctx)
    {
        SetInt(0, objectId);
        SetInt(1, typeCode);
    }
    void SetStageId(int id) { SetInt(2, id); }
    int GetObjectId() const { return GetInt(0); }
    int GetObjectType() const { return GetInt(1); }
    int GetStageId() const { return GetInt(2); }
    bool GetVerify() const { return GetBool(3); }
    bool GetRefuseBadStyles() const { return GetBool(4); }
    std::wstring GetName() const { return GetString(5); }
};

// The new value of one auxiliary data.
TERN_RECORD(SDPropAuxData, 2)
    void SetAuxDataId(int id) { SetInt(0, id); }
    void SetIntValue(int value) { SetInt(1, value); }
    void SetDoubleValue(double value) { SetDouble(1, value); }
    void SetTextValue(const std::wstring& value) { SetString(1, value); }
    void SetDateValue(const std::string& value) { SetDate(1, value); }
    void SetBoolValue(bool value) { SetBool(1, value); }
};

TERN_RECORD(SDExportParam, 3)
    std::wstring GetName() const { return GetString(0); }
    std::wstring GetParamValue() const { return GetString(2); }
};

TERN_COMMAND(SCCreateEI, 75, 16)
    void SetName(const std::wstring& name) { SetStringParam(1, name); }
    void SetCreatorId(int id) { SetIntParam(2, id); }
    void SetSchemaId(int id) { SetIntParam(3, id); }
    void SetPubInstanceId(int id) { SetIntParam(4, id); }
    void SetPageId(int id) { SetIntParam(7, id); }
    void SetEiTypeId(int id) { SetIntParam(8, id); }
    // The EI whose boxes the new one is made from.
    void SetSourceEiId(int id) { SetIntParam(9, id); }
    int GetEiTypeId() const { return GetParams() ? GetParams()->GetIntAt(8) : 0; }
    void SetAsTemplate(bool value) { SetBoolParam(10, value); }
    // Slots 11 to 13, always true.
    void SetFixedFlags()
    {
        SetBoolParam(11, true);
        SetBoolParam(12, true);
        SetBoolParam(13, true);
    }
    void SetClientKind(int kind) { SetIntParam(14, kind); }
    void SetParam15(int value) { SetIntParam(15, value); }
    int GetNewEiId() const { return GetIntResult(0); }
    int GetResult1() const { return GetIntResult(1); }
    int GetEiType() const { return GetIntResult(2); }
    int GetOriginalId() const { return GetIntResult(3); }
};

#define TERN_FILTERED_SEARCH                                                                    \
    void AddFilter(SDFilterParameter& filter) { AddRecordToParam(0, filter); }                  \
    int GetObjectCount() const { return GetResultCount(0); }                                    \
    SOBase* GetObject(int index) const;
TERN_COMMAND(SCGetEIs, 221, 1) TERN_FILTERED_SEARCH };
TERN_COMMAND(SCGetTemplates, 173, 1) TERN_FILTERED_SEARCH };
#undef TERN_FILTERED_SEARCH

TERN_COMMAND(SCModifyContentSequence, 60, 4)
    void SetObjectType(int type) { SetIntParam(0, type); }
    void SetObjectId(int id) { SetIntParam(1, id); }
    void SetTargetId(int id) { SetIntParam(2, id); }
};

TERN_COMMAND(SCAssignTask, 130, 2)
    void SetTaskId(int id) { SetIntParam(0, id); }
    void SetReceiverId(int id) { SetIntParam(1, id); }
    bool GetAssigned() const { return GetBoolResult(0); }
};

TERN_COMMAND(SCSetProperty, 171, 4)
    void SetObjectType(int type) { SetIntParam(0, type); }
    void AddObjectId(int id) { AddIntToParam(1, id); }
    void SetPropertyKey(const std::string& key) { SetCStringParam(2, key); }
    // The new value, typed by the property type code: 3 double, 4 date, 5 the int 1
    // or 0, 2, 7 and 8 int, every other code text. Numbers are read in the "C" locale;
    // a text that is no number sends 0.
    void SetValue(int propertyType, const std::wstring& value);
    void SetAuxDataValue(SDPropAuxData& value) { SetRecordParam(3, value); }
    // The value already typed: an int, a double, a date text or a wide text.
    void SetIntValue(int value) { SetIntParam(3, value); }
    void SetDoubleValue(double value) { SetDoubleParam(3, value); }
    void SetDateValue(const std::string& value) { SetDateParam(3, value); }
    void SetTextValue(const std::wstring& value) { SetStringParam(3, value); }
};

TERN_COMMAND(SCGetObjectStageInfo, 121, 1)
    void AddObject(SDObjectStageInfo& info) { AddRecordToParam(0, info); }
    int GetInfoCount() const { return GetResultCount(0); }
    bool GetInfo(int index, SDObjectStageInfo& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCCheckDeletedObjects, 143, 1)
    void AddObject(int objectId, int typeCode)
    {
        SDObject object(objectId, typeCode);
        AddRecordToParam(0, object);
    }
    int GetDeletedCount() const { return GetResultCount(0); }
    bool GetDeleted(int index, SDObject& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCExportGroup, 27, 5)
    void SetExportGroupId(int id) { SetIntParam(0, id); }
    void SetObjectType(int type) { SetIntParam(1, type); }
    void SetObjectId(int id) { SetIntParam(2, id); }
    void SetModelValue(int value) { SetIntParam(3, value); }
    int GetExportParamCount() const { return GetResultCount(0); }
    // Copies the first parameter whose name equals `name` exactly.
    [[nodiscard]] bool FindExportParam(const std::wstring& name, SDExportParam& out) const;
    // Opens an http or https URL in the user's default application (xdg-open, no
    // shell); any other text is refused. True when the opener was started.
    [[nodiscard]] static bool OpenUrl(const std::wstring& url);
    // The test for OpenUrl: http:// or https:// followed by a host, no control
    // characters and no leading '-'.
    static bool IsWebUrl(const std::wstring& url);
};

TERN_COMMAND(SCGetPresets, 113, 2)
    void SetPresetId(int id) { SetIntParam(0, id); }
    void SetWithoutFiles(bool value) { SetBoolParam(1, value); }
    int GetPresetCount() const { return GetResultCount(0); }
    bool GetPreset(int index, SDPresetInfo& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCSetPresets, 114, 3)
    void SetPresetId(int id) { SetIntParam(0, id); }
    void SetPresetName(const std::wstring& name) { SetStringParam(1, name); }
    void SetFileContents(const std::string& bytes)
    {
        SetBinaryParam(2, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    }
};

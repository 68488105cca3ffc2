// Structural configurations (CEs) and master data, read as lists of records.
#pragma once
#include "SCCatalogue.h"

TERN_RECORD(SDCE, 16)
    int GetCEId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};
TERN_RECORD(SDCEPageStage, 4)
    int GetStageId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
    int GetColor() const { return GetInt(2); }
    int GetOrder() const { return GetInt(3); }
};
TERN_RECORD(SDCEPageStageRel, 2)
};
TERN_RECORD(SDEiStage, 4)
    int GetStageId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};
TERN_RECORD(SDInstPubStage, 4)
    int GetStageId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};
TERN_RECORD(SDGroupInstStage, 5)
    int GetStageId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};
TERN_RECORD(SDObjFuncStage, 7)
    int GetStageId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};
TERN_RECORD(SDBinaryStage, 7)
    int GetStageId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};
TERN_RECORD(SDValidNextStage, 3)
    int GetStageFrom() const { return GetInt(1); }
    int GetStageTo() const { return GetInt(2); }
};
TERN_RECORD(SDVirtualPath, 6)
    int GetVirtualPathId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};
TERN_RECORD(SDDefAuxData, 7)
    int GetAuxDataId() const { return GetInt(0); }
    int GetPropertyType() const { return GetInt(1); }
    std::wstring GetLabel() const { return GetString(2); }
    int GetChoiceListId() const { return GetInt(3); }
    xsd__anyType* GetDefaultValue() const { return GetValue(4); }
    bool GetFilterField() const { return GetBool(5); }
    bool GetDescriptorFlag() const { return GetBool(6); }
};
TERN_RECORD(SDDefAuxDataList, 2)
    int GetEntryId() const { return GetInt(0); }
    std::wstring GetText() const { return GetString(1); }
};
TERN_RECORD(SDAction, 5)
    int GetActionId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
    int GetStageRelCount() const { return GetListCount(4); }
    bool GetStageRel(int index, SDCEPageStageRel& out) const { return GetListItem(4, index, out); }
};
TERN_RECORD(SDObjFuncClass, 3)
    int GetClassId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};
TERN_RECORD(SDObjFuncName, 12)
    int GetId() const { return GetInt(0); }
};
TERN_RECORD(SDObjFuncType, 6)
    int GetTypeId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
    int GetNameCount() const { return GetListCount(4); }
    bool GetObjFuncName(int index, SDObjFuncName& out) const { return GetListItem(4, index, out); }
};
TERN_RECORD(SDObjFunc, 3)
    int GetObjFuncId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};
TERN_RECORD(SDGeneratorDocName, 5)
    int GetId() const { return GetInt(0); }
};
TERN_RECORD(SDGeneratorTaskName, 4)
    int GetId() const { return GetInt(0); }
};
TERN_RECORD(SDEIType, 5)
    int GetEiTypeId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};
TERN_RECORD(SDSchema, 5)
    int GetSchemaId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};
TERN_RECORD(SDCustomPIData, 6)
    int GetId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
    int GetKind() const { return GetInt(5); }
};
TERN_RECORD(SDBinaryFileType, 2)
    int GetFileTypeId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};
TERN_RECORD(SDDummyLayout, 5)
    int GetLayoutId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};
TERN_RECORD(SDAutotagType, 3)
    int GetAutotagTypeId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
};

// A list command: result 0 is a list of records of class R.
#define TERN_LIST_RESULT(R)                                                                     \
    int GetRecordCount() const { return GetResultCount(0); }                                    \
    bool GetRecord(int index, R& out) const { return GetResultRecord(0, index, out); }
// Results held in mData itself, one record per item.
#define TERN_DATA_RESULT(R)                                                                     \
    int GetRecordCount() const { return GetDataCount(); }                                       \
    bool GetRecord(int index, R& out) const { return GetDataRecord(index, out); }
#define TERN_CE_PARAM void SetCEId(int id) { SetIntParam(0, id); }

TERN_COMMAND(SCGetCE, 7, 0) TERN_LIST_RESULT(SDCE) };
TERN_COMMAND(SCGetCEPageStages, 145, 1) TERN_CE_PARAM TERN_LIST_RESULT(SDCEPageStage)
    int GetFinalStageId() const { return GetIntResult(1); }
};
TERN_COMMAND(SCGetEiStages, 168, 1) TERN_CE_PARAM TERN_LIST_RESULT(SDEiStage) };
TERN_COMMAND(SCGetGroupInstStages, 206, 1) TERN_CE_PARAM TERN_LIST_RESULT(SDGroupInstStage) };
TERN_COMMAND(SCGetInstPubStages, 157, 1) TERN_CE_PARAM TERN_LIST_RESULT(SDInstPubStage) };
TERN_COMMAND(SCGetObjFuncStages, 249, 1) TERN_CE_PARAM TERN_LIST_RESULT(SDObjFuncStage) };
TERN_COMMAND(SCGetValidNextEIStages, 276, 1) TERN_CE_PARAM TERN_LIST_RESULT(SDValidNextStage) };
TERN_COMMAND(SCGetValidNextPageStages, 275, 1) TERN_CE_PARAM TERN_LIST_RESULT(SDValidNextStage) };
TERN_COMMAND(SCGetVirtualPath, 188, 1) TERN_CE_PARAM TERN_LIST_RESULT(SDVirtualPath) };
TERN_COMMAND(SCGetDefAuxDataPublicity, 181, 1) TERN_CE_PARAM TERN_LIST_RESULT(SDDefAuxData) };
TERN_COMMAND(SCGetDefAuxDataEI, 222, 0) TERN_LIST_RESULT(SDDefAuxData) };
TERN_COMMAND(SCGetDefAuxDataLibraries, 163, 0) TERN_LIST_RESULT(SDDefAuxData) };
TERN_COMMAND(SCGetDefAuxDataDocuments, 174, 0) TERN_LIST_RESULT(SDDefAuxData) };
TERN_COMMAND(SCGetDefAuxDataList, 155, 1)
    void SetListId(int id) { SetIntParam(0, id); }
    TERN_LIST_RESULT(SDDefAuxDataList)
};
// Result: flat quadruples (int ID, int type, text name, int).
TERN_COMMAND(SCGetDefAuxDataInstPub, 19, 1)
    void SetParam(int value) { SetIntParam(0, value); }
    int GetEntryCount() const { return GetDataCount() / 4; }
    int GetEntryId(int index) const { return Has(index) ? GetIntResult(At(index)) : 0; }
    int GetEntryType(int index) const { return Has(index) ? GetIntResult(At(index) + 1) : 0; }
    std::wstring GetEntryName(int index) const { return Has(index) ? GetStringResult(At(index) + 2) : std::wstring(); }
    int GetEntryValue(int index) const { return Has(index) ? GetIntResult(At(index) + 3) : 0; }

private:
    bool Has(int index) const { return index >= 0 && index < GetEntryCount(); }
    static size_t At(int index) { return 4 * static_cast<size_t>(index); }
};
TERN_COMMAND(SCGetActions, 149, 0) TERN_LIST_RESULT(SDAction) };
TERN_COMMAND(SCGetObjFuncClass, 250, 0) TERN_LIST_RESULT(SDObjFuncClass) };
TERN_COMMAND(SCGetObjFuncTypes, 147, 1) TERN_LIST_RESULT(SDObjFuncType) };
TERN_COMMAND(SCGetPossibleObjectFunction, 260, 0) TERN_LIST_RESULT(SDObjFunc) };
TERN_COMMAND(SCGetGeneratorsDocName, 252, 0) TERN_LIST_RESULT(SDGeneratorDocName) };
TERN_COMMAND(SCGetGeneratorsTaskName, 251, 0) TERN_LIST_RESULT(SDGeneratorTaskName) };
TERN_COMMAND(SCGetUsers, 32, 0) TERN_DATA_RESULT(SOUser) };
TERN_COMMAND(SCGetDepartments, 31, 0) TERN_DATA_RESULT(SODepartment) };
TERN_COMMAND(SCGetEITypes, 77, 0) TERN_DATA_RESULT(SDEIType) };
TERN_COMMAND(SCGetDummyLayout, 302, 0) TERN_DATA_RESULT(SDDummyLayout) };
// Slot 0 starts at -1 (all schemas).
class SCGetSchemas : public SoapCommand {
public:
    static constexpr int32_t kCommandId = 76;
    static constexpr int kSlotCount = 2;
    explicit SCGetSchemas(ovs__CRequest* request = nullptr) : SoapCommand(kCommandId, request)
    {
        if (!request) {
            InitParams(kSlotCount);
            SetIntParam(0, -1);
        }
    }
    void SetSchemaId(int id) { SetIntParam(0, id); }
    void SetSchemaUserId(int id) { SetIntParam(1, id); }
    TERN_LIST_RESULT(SDSchema)
    int GetResult1() const { return GetIntResult(1); }
};
TERN_COMMAND(SCGetCustomPIData, 278, 0) TERN_LIST_RESULT(SDCustomPIData) };
TERN_COMMAND(SCGetBinaryFileType, 296, 0) TERN_LIST_RESULT(SDBinaryFileType) };
TERN_COMMAND(SCGetBinaryStage, 297, 1)
    void SetFileTypeId(int id) { SetIntParam(0, id); }
    TERN_LIST_RESULT(SDBinaryStage)
};
TERN_COMMAND(SCGetAutotagTypes, 131, 0) TERN_LIST_RESULT(SDAutotagType) };

#undef TERN_CE_PARAM

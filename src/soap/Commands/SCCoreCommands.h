// Server commands that TernCore sends, and those the server sends to the engine as
// jobs, with their records.
#pragma once
#include "SCCatalogue.h"

TERN_RECORD(SDAdjustEi, 3)
    int GetEiId() const { return GetInt(0); }
    int GetSecondId() const { return GetInt(1); }
    int GetValue2() const { return GetInt(2); }
};

TERN_RECORD(SDBoxOverflowInfo, 3)
    SDBoxOverflowInfo(int eiId, int nodeId, int characters, struct soap* ctx = nullptr) : SoapData(kFields, ctx)
    {
        SetInt(0, eiId);
        SetInt(1, nodeId);
        SetInt(2, characters);
    }
};

TERN_RECORD(SDEngineSyncPage, 4)
    void SetPageId(int id) { SetInt(0, id); }
    void SetTemplateTagsApplied(bool value) { SetBool(1, value); }
    void SetTemplateApplied(bool value) { SetBool(2, value); }
    void SetAdsPlaced(bool value) { SetBool(3, value); }
};

TERN_RECORD(SDPagePresetInfo, 3)
    int GetPageId() const { return GetInt(0); }
    int GetFilterCount() const { return GetListCount(1); }
    bool GetFilterId(int index, int& id) const { return GetListInt(1, index, id); }
    int GetPresetId() const { return GetInt(2); }
};

TERN_RECORD(SDPermisoEtapa, 5)
    int GetStageId() const { return GetInt(0); }
    bool IsGranted() const { return GetInt(1) == 1; }
};

TERN_RECORD(SDPrivilege, 10)
    int GetPrivilegeId() const { return GetInt(0); }
    bool IsGranted() const { return GetInt(3) == 1; }
    bool DependsOnStage() const { return GetInt(6) != 0; }
    int GetStageCount() const { return GetListCount(7); }
    bool GetStage(int index, SDPermisoEtapa& out) const { return GetListItem(7, index, out); }
};

TERN_RECORD(SDPrivilegeGroup, 6)
    int GetGroupKey() const { return GetInt(1); }
    int GetPrivilegeCount() const { return GetListCount(2); }
    bool GetPrivilege(int index, SDPrivilege& out) const { return GetListItem(2, index, out); }
};

// Appends to the list in mData slot 1 and writes mData slot 0 of a job's response;
// OvSoapException 36 "Response data is null." without a response or its mData.
#define TERN_JOB_RESULTS                                                                        \
    void AddBoxOverflow(SDBoxOverflowInfo& info);                                               \
    void SetPdfFilename(const std::wstring& name);

TERN_COMMAND(SCPutContentFiles, 2, 4)
    void SetObjectType(int type) { SetIntParam(0, type); }
    void SetObjectId(int id) { SetIntParam(1, id); }
    void AddContentFile(OvFile* file) { AddFileToParam(2, file, TernFileType::kContentFile, L"AdjuntoContenido"); }
    void AddContentName(const std::wstring& name) { AddStringToParam(3, name); }
};

TERN_COMMAND(SCGetUserPrivileges, 44, 1)
    void SetPrivilegesUserId(int id) { SetIntParam(0, id); }
    int GetGroupCount() const { return GetResultCount(0); }
    bool GetGroup(int index, SDPrivilegeGroup& out) const { return GetResultRecord(0, index, out); }
    int GetScopeCount() const { return GetResultCount(1); }
    bool GetScope(int index, SDPrivilegeGroup& out) const { return GetResultRecord(1, index, out); }
};

TERN_COMMAND(SCGetPreferences, 55, 0)
    int GetInt(size_t position) const { return GetIntResult(position); }
    bool GetBool(size_t position) const { return GetBoolResult(position); }
    std::wstring GetString(size_t position) const { return GetStringResult(position); }
};

TERN_COMMAND(SCDeleteObjects, 57, 4)
    void SetObjectType(int type) { SetIntParam(0, type); }
    void AddObjectId(int id) { AddIntToParam(1, id); }
    void SetFlag(bool value) { SetBoolParam(2, value); }
};

// Sent without a session.
class SCLogin : public SoapCommand {
public:
    static constexpr int32_t kCommandId = 58;
    static constexpr int kSlotCount = 9;
    explicit SCLogin(ovs__CRequest* request = nullptr);
    void SetClientKind(int kind) { SetIntParam(0, kind); }
    void SetMachineId(const std::wstring& id) { SetStringParam(1, id); }
    void SetUserName(const std::wstring& name) { SetStringParam(2, name); }
    void SetPassword(const std::wstring& password) { SetStringParam(3, password); }
    void SetLoginUserId(int id) { SetIntParam(4, id); }
    // Slots 5 to 7: the client version 5.10.77.
    void SetClientVersionNumbers()
    {
        SetIntParam(5, 5);
        SetIntParam(6, 10);
        SetIntParam(7, 77);
    }
    int GetSessionId() const { return GetIntResult(0); }
    int GetLoggedUserId() const { return GetIntResult(1); }
    int GetResult2() const { return GetIntResult(2); }
    std::wstring GetResult9() const { return GetStringResult(9); }
    std::wstring GetLoggedUserName() const { return GetStringResult(10); }
    int GetRefreshMinutes() const { return GetIntResult(11); }
};

#define TERN_SESSIONLESS_COMMAND(Name, Id, Slots)                                               \
    class Name : public SoapCommand {                                                           \
    public:                                                                                     \
        static constexpr int32_t kCommandId = Id;                                               \
        static constexpr int kSlotCount = Slots;                                                \
        explicit Name(ovs__CRequest* request = nullptr) : SoapCommand(Id, request)              \
        {                                                                                       \
            if (!request) {                                                                     \
                InitParams(Slots);                                                              \
                GetRequest()->mSessionNeeded = false;                                           \
            }                                                                                   \
        }

TERN_SESSIONLESS_COMMAND(SCLogout, 59, 1) };
TERN_SESSIONLESS_COMMAND(SCRegisterEngine, 102, 5)
    void SetClientEngine(bool client) { SetIntParam(0, client ? 1 : 0); }
    void SetHost(const std::string& host) { SetCStringParam(1, host); }
    void SetPort(int port) { SetIntParam(2, port); }
    int GetEngineId() const { return GetIntResult(0); }
};
TERN_SESSIONLESS_COMMAND(SCUnregisterEngine, 103, 1)
    void SetEngineId(int id) { SetIntParam(0, id); }
};
#undef TERN_SESSIONLESS_COMMAND

TERN_COMMAND(SCMakePDF, 101, 1)
    int GetPageCount() const { return GetParamCount(0); }
    bool GetPagePreset(int index, SDPagePresetInfo& out) const { return GetParamRecord(0, index, out); }
};

TERN_COMMAND(SCGetSchemaAndContent, 112, 2)
    void SetObjectId(int id) { SetIntParam(0, id); }
    void SetObjectType(int type) { SetIntParam(1, type); }
    const unsigned char* GetSchema(int& count) const { return GetBinaryResult(0, count); }
    const unsigned char* GetContent(int& count) const { return GetBinaryResult(1, count); }
    bool HasSchema() const { return GetIntResult(2) != 0; }
    std::wstring GetSchemaName() const { return GetStringResult(3); }
    bool GetServerObject(SoapData& out) const { return GetSingleResultRecord(4, out); }
};

TERN_COMMAND(SCPutDocument, 180, 11)
    void SetInfoDoc(SDInfoDoc& doc) { SetRecordParam(0, doc); }
    void AddInfoEI(SDInfoEI& ei) { AddRecordToParam(1, ei); }
    void AddPagePreview(SoapData& preview) { AddRecordToParam(2, preview); }
    void SetClientKind(int kind) { SetIntParam(3, kind); }
    void AddExtraId(int id) { AddIntToParam(4, id); }
    void SetFlag5(bool value) { SetBoolParam(5, value); }
    void AddSyncPage(SoapData& page) { AddRecordToParam(6, page); }
    void SetSlot7(int value) { SetIntParam(7, value); }
    void SetPutFlag(bool value) { SetBoolParam(8, value); }
    void AddRecord9(SoapData& relation) { AddRecordToParam(9, relation); }
    void SetEditorPackage(OvFile* file) { AttachFileParam(10, file, TernFileType::kEiEditorDoc, std::wstring()); }
    bool GetInfoDoc(SDInfoDoc& out) const { return GetSingleResultRecord(0, out); }
};

TERN_COMMAND(SCCreateDocPages, 202, 8) };
TERN_COMMAND(SCApplyDocPages, 208, 4) };
TERN_COMMAND(SCMakeDocumentPDF, 236, 7) TERN_JOB_RESULTS };

TERN_COMMAND(SCUploadDocumentPreview, 239, 2)
    void SetPreviewFile(OvFile* file) { AttachFileParam(0, file, "PDF", L"DocumentPreview"); }
    void SetPreviewUserId(int id) { SetIntParam(1, id); }
};

TERN_COMMAND(SCGetPagePrintPreset, 240, 3)
    // Slot 1 is 1 and slot 2 is 0.
    void SetPageId(int id)
    {
        SetIntParam(0, id);
        SetIntParam(1, 1);
        SetIntParam(2, 0);
    }
    int GetPresetId() const { return GetIntResult(0); }
    std::wstring GetPresetName() const { return GetStringResult(1); }
    int GetResult2() const { return GetIntResult(2); }
    std::wstring GetResult5() const { return GetStringResult(5); }
};

TERN_COMMAND(SCUndoGetDocuments, 253, 5)
    void AddEiId(int id) { AddIntToParam(0, id); }
    void SetAnyCheckedOut(bool value) { SetBoolParam(1, value); }
    void SetAnyFlag13(bool value) { SetBoolParam(2, value); }
    void SetClientKind(int kind) { SetIntParam(3, kind); }
    void AddExtraId(int id) { AddIntToParam(4, id); }
};

TERN_COMMAND(SCImportContent, 258, 4)
    void SetObjectId(int id) { SetIntParam(1, id); }
    void SetObjectType(int type) { SetIntParam(2, type); }
    // Slot 0 false and the serialised content XML in slot 3.
    void SetContent(const std::string& utf8)
    {
        SetBoolParam(0, false);
        SetBinaryParam(3, reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    }
};

TERN_COMMAND(SCExecuteDynamicQuery, 268, 1)
    void AddLine(SoapData& line) { AddRecordToParam(0, line); }
    int GetObjectCount() const { return GetResultCount(2); }
    bool GetObject(int index, SoapData& out) const { return GetResultRecord(2, index, out); }
};

TERN_COMMAND(SCPlaceEis, 272, 1) };

TERN_COMMAND(SCGetEiType, 280, 1)
    void SetEiId(int id) { SetIntParam(0, id); }
    int GetValue0() const { return GetIntResult(0); }
    int GetValue1() const { return GetIntResult(1); }
};

TERN_COMMAND(SCMakeRelatedEditor, 282, 1) };
TERN_COMMAND(SCMergeRelatedInDesignDoc, 285, 9) TERN_JOB_RESULTS };
TERN_COMMAND(SCApplyPasteDocBoxes, 293, 4) };

TERN_COMMAND(SCRegisterDocBoxes, 294, 3)
    void AddBox(SoapData& box) { AddRecordToParam(0, box); }
    void SetClientKind(int kind) { SetIntParam(1, kind); }
    void SetDocumentId(int id) { SetIntParam(2, id); }
    int GetBoxCount() const { return GetResultCount(0); }
    bool GetBox(int index, SoapData& out) const { return GetResultRecord(0, index, out); }
    bool GetArrayInfoEI(SDArrayInfoEI& out) const { return GetSingleResultRecord(1, out); }
};

#undef TERN_JOB_RESULTS

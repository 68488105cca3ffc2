// Commands that take a checked-out document back to the server and bring a local
// document into the system.
#pragma once
#include "ITernContentManager.h"
#include "SCCatalogue.h"

#include <vector>

// One pending content file of the content manager, sent with a check-in.
TERN_RECORD(SDContentFile, 4)
    void SetObjectType(int type) { SetInt(0, type); }
    void SetObjectId(int id) { SetInt(1, id); }
    void SetText(const std::wstring& text) { SetString(2, text); }
    void SetTextOnly(bool value) { SetBool(3, value); }
};

// One use of a binary in the document.
TERN_RECORD(SDBinaryRelationInfo, 3)
    enum Owner { kOwnerPage = 0, kOwnerEi = 1 };
    SDBinaryRelationInfo(int ownerId, int binaryId, Owner owner, struct soap* ctx = nullptr) : SoapData(kFields, ctx)
    {
        SetInt(0, ownerId);
        SetInt(1, binaryId);
        SetInt(2, owner);
    }
};

TERN_RECORD(SDInfoStage, 2)
    SDInfoStage(int objectId, int stageId, struct soap* ctx = nullptr) : SoapData(kFields, ctx)
    {
        SetInt(0, objectId);
        SetInt(1, stageId);
    }
};

// One page of the document being checked in, sent and returned.
TERN_RECORD(SDInfoSyncDocPages, 21)
    // Page side as sent: the page position code with left and right exchanged, and
    // single page for an unknown position.
    static int SideFromPagePosition(int position);

    void SetPageIndex(int index) { SetInt(0, index); }
    void SetPageId(int id) { SetInt(1, id); }
    void SetPageName(const std::wstring& name) { SetString(11, name); }
    void SetFolioNumber(int number) { SetInt(12, number); }
    void SetNewStage(int stageId) { SetInt(13, stageId); }
    void SetSlot15() { SetBool(15, true); }
    void SetPageSide(int side) { SetInt(18, side); }

    int GetPageNumber() const { return GetInt(0); }
    int GetPageId() const { return GetInt(1); }
    int GetPageOrder() const { return GetInt(2); }
    int GetAction() const { return GetInt(3); }
    int GetEiId() const { return GetInt(4); }
    std::wstring GetEiName() const { return GetString(5); }
    int GetPresetId() const { return GetInt(6); }
    std::wstring GetPresetName() const { return GetString(7); }
    int GetPresetNumber() const { return GetInt(8); }
    std::wstring GetPageText() const { return GetString(9); }
    bool GetRenderOnlyForOrderEis() const { return GetBool(10); }
    int GetPresetCount() const { return GetListCount(14); }
    bool GetPreset(int index, SDPresetInfo& out) const { return GetListItem(14, index, out); }
    bool GetReimportFiles() const { return GetBool(16); }
    bool GetCheckDocument() const { return GetBool(19); }
    int GetExtraEiId() const { return GetInt(20); }
};

// One EI of a document being registered.
TERN_RECORD(SDCreateEI, 6)
    void SetFoundEiId(int id) { SetInt(0, id); }
    int GetFoundEiId() const { return GetInt(0); }
    int GetNewEiId() const { return GetInt(1); }
    int GetOriginalId() const { return GetInt(2); }
    int GetEiTypeId() const { return GetInt(4); }
};

TERN_COMMAND(SCSyncDocPages, 53, 7)
    void SetDocumentId(int id) { SetIntParam(0, id); }
    void SetVersion(int version) { SetIntParam(1, version); }
    void AddPage(SDInfoSyncDocPages& page) { AddRecordToParam(2, page); }
    void SetClientKind(int kind) { SetIntParam(3, kind); }
    void AddCheckedInPageId(int id) { AddIntToParam(4, id); }
    void SetReferenceNumber(int value) { SetIntParam(5, value); }
    void AddStage(SDInfoStage& stage) { AddRecordToParam(6, stage); }
    int GetPageCount() const { return GetResultCount(0); }
    bool GetPage(int index, SDInfoSyncDocPages& out) const { return GetResultRecord(0, index, out); }
    bool GetInfoDoc(SDInfoDoc& out) const { return GetSingleResultRecord(1, out); }
    bool GetUnlock() const { return GetBoolResult(2); }
    int GetRelatedEditorDocumentId() const { return GetIntResult(3); }
};

TERN_COMMAND(SCUploadFile, 277, 1)
    // Attached under the file-name part of its path.
    void SetFile(OvFile* file, const char* fileType) { AttachFileParam(0, file, fileType, std::wstring()); }
};

TERN_COMMAND(SCGetDocImagesPref, 120, 1)
    void SetDocumentId(int id) { SetIntParam(0, id); }
    int GetResult0() const { return GetIntResult(0); }
    int GetResult1() const { return GetIntResult(1); }
    int GetResult2() const { return GetIntResult(2); }
};

TERN_COMMAND(SCCheckIn, 50, 22)
    void SetKeepCheckedOut(bool value) { SetBoolParam(0, value); }
    void SetInfoDoc(SDInfoDoc& doc) { SetRecordParam(1, doc); }
    void AddInfoEI(SDInfoEI& ei) { AddRecordToParam(10, ei); }
    // Adds an EI after the content manager filled field 13 with its cached content.
    void AddInfoEI(SDInfoEI& ei, ITernContentManager* contents);
    void SetSlot14() { SetIntParam(14, 2); }
    void AddPagePreview(SDPagePreviewInfo& preview) { AddRecordToParam(15, preview); }
    // Appends a record returned by SCSyncDocPages, unchanged.
    void AddSyncPage(SDInfoSyncDocPages& page) { AddRecordToParam(16, page); }
    void SetReferenceNumber(int value) { SetIntParam(18, value); }
    void AddContentFile(SDContentFile& file) { AddRecordToParam(19, file); }
    // Lists a content file of the content manager: kind 1 (a file in the local Temp
    // folder, by name) or kind 2 (a path sent as text); other kinds are left out.
    void AddPendingContentFile(int objectType, int objectId, const std::wstring& path, int kind);
    void SetEditorPackage(OvFile* file) { AttachFileParam(20, file, TernFileType::kEiEditorDoc, std::wstring()); }
    void AddBinaryRelation(SDBinaryRelationInfo& relation) { AddRecordToParam(21, relation); }

    // Reading back the EIs of slot 10.
    int GetSentInfoEICount() const { return GetParamCount(10); }
    bool GetSentInfoEI(int index, SDInfoEI& out) const { return GetParamRecord(10, index, out); }

    bool GetInfoDoc(SDInfoDoc& out) const { return GetSingleResultRecord(0, out); }
};

TERN_COMMAND(SCCreateRelatedEditorDocument, 283, 3)
    void SetDocumentId(int id) { SetIntParam(0, id); }
    void SetPageWidth(float points) { SetFloatParam(1, points); }
    void SetPageHeight(float points) { SetFloatParam(2, points); }
    int GetEditorDocumentId() const { return GetIntResult(0); }
    int GetResult1() const { return GetIntResult(1); }
};

TERN_COMMAND(SCUploadEditorDocument, 284, 3)
    void SetEditorDocumentId(int id) { SetIntParam(0, id); }
    void SetSlot1(int value) { SetIntParam(1, value); }
    void SetPackage(OvFile* file) { AttachFileParam(2, file, TernFileType::kEiEditorDoc, std::wstring()); }
};

TERN_COMMAND(SCRegisterDocPages, 52, 11)
    void SetSlot0() { SetIntParam(0, 1); }
    void SetPubInstanceId(int id) { SetIntParam(1, id); }
    void SetObjFuncId(int id) { SetIntParam(2, id); }
    // Pages at insert position 5 are not sent.
    void AddPage(SDInfoPages& page);
    void SetFileName(const std::wstring& name) { SetStringParam(6, name); }
    void AddEi(SDCreateEI& ei) { AddRecordToParam(7, ei); }
    void SetClientKind(int kind) { SetIntParam(8, kind); }
    void SetAsTemplate(bool value) { SetBoolParam(10, value); }

    bool GetInfoDoc(SDInfoDoc& out) const { return GetSingleResultRecord(0, out); }
    bool GetArrayInfoEI(SDArrayInfoEI& out) const { return GetSingleResultRecord(1, out); }
    int GetCreatedEiCount() const { return GetResultCount(2); }
    bool GetCreatedEi(int index, SDCreateEI& out) const { return GetResultRecord(2, index, out); }
    int GetApplyDocPageCount() const { return GetResultCount(3); }
    bool GetApplyDocPage(int index, SDApplyDocPage& out) const { return GetResultRecord(3, index, out); }
};

TERN_COMMAND(SCModifyPageOrder, 207, 3)
    void SetPageBefore(int id) { SetIntParam(0, id); }
    void SetPageAfter(int id) { SetIntParam(1, id); }
    void AddDraggedPage(int id) { AddIntToParam(2, id); }
};

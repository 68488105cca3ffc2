// Commands that take documents and pages from the server to the client.
#pragma once
#include "SCCatalogue.h"

// One page to check out; the client reads its page ID.
TERN_RECORD(SDPagesToCheckout, 8)
    int GetPageId() const { return GetInt(0); }
};

TERN_COMMAND(SCGetPagesToCheckout, 133, 1)
    // Adds one selected document item; OvSoapException 36 when the list cannot be had.
    void AddObject(int itemId, int typeCode);
    int GetPageCount() const { return GetResultCount(0); }
    bool GetPage(int index, SDPagesToCheckout& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCCheckOut, 48, 9)
    void SetReadOnly(bool value) { SetBoolParam(0, value); }
    void SetCheckOutLayout(bool value) { SetBoolParam(1, value); }
    void SetCheckOutContent(bool value) { SetBoolParam(2, value); }
    void AddPageId(int id) { AddIntToParam(3, id); }
    void AddEiId(int id) { AddIntToParam(4, id); }
    void SetClientKind(int kind) { SetIntParam(6, kind); }
    void SetAllEis(bool value) { SetBoolParam(7, value); }
    void SetStageId(int id) { SetIntParam(8, id); }
    int GetInfoDocCount() const { return GetResultCount(0); }
    bool GetInfoDoc(int index, SDInfoDoc& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCDownloadDoc, 49, 4)
    void SetFileName(const std::wstring& name) { SetStringParam(0, name); }
    void SetDownloadKind(int kind) { SetIntParam(1, kind); }
    void SetClientKind(int kind) { SetIntParam(3, kind); }
};

TERN_COMMAND(SCGetDocuments, 172, 9)
    // One fetched document file.
    TERN_RECORD(SDGDInfoDoc, 4)
        int GetDocumentId() const { return GetInt(0); }
        int GetVersion() const { return GetInt(1); }
        std::wstring GetFileName() const { return GetAttachedFileName(2); }
        int GetReferenceNumber() const { return GetInt(3); }
    };
    void AddPageId(int id) { AddIntToParam(0, id); }
    void AddDocumentId(int id) { AddIntToParam(1, id); }
    void AddObjectId(int id) { AddIntToParam(2, id); }
    void SetFlag1(bool value) { SetBoolParam(3, value); }
    void SetFlag2(bool value) { SetBoolParam(4, value); }
    void SetFlag3(bool value) { SetBoolParam(5, value); }
    void SetClientKind(int kind) { SetIntParam(6, kind); }
    void AddEiId(int id) { AddIntToParam(7, id); }
    void SetFlag4(bool value) { SetBoolParam(8, value); }
    int GetDocumentCount() const { return GetResultCount(0); }
    bool GetDocument(int index, SDGDInfoDoc& out) const { return GetResultRecord(0, index, out); }
    bool GetArrayInfoEI(SDArrayInfoEI& out) const { return GetSingleResultRecord(1, out); }
};

TERN_COMMAND(SCGetLastDocument, 69, 3)
    void SetDocumentId(int id) { SetIntParam(0, id); }
    void SetVersion(int version) { SetIntParam(1, version); }
    void SetFlag(bool value) { SetBoolParam(2, value); }
    bool GetInfoDoc(SDInfoDoc& out) const { return GetSingleResultRecord(0, out); }
};

TERN_COMMAND(SCDownloadDocVersion, 109, 3)
    void SetDocumentId(int id) { SetIntParam(0, id); }
    void SetVersion(int version) { SetIntParam(1, version); }
    void SetFlag(bool value) { SetBoolParam(2, value); }
    std::wstring GetFileName() const { return GetResultFileName(0); }
    std::wstring GetNameSuffix() const { return GetStringResult(2); }
};

TERN_COMMAND(SCUndoCheckOut, 68, 7)
    void AddEiId(int id) { AddIntToParam(0, id); }
    void SetSlot3(int value) { SetIntParam(3, value); }
    void SetContentCheckedOut(bool value) { SetBoolParam(4, value); }
    void SetLayoutCheckedOut(bool value) { SetBoolParam(5, value); }
    void SetClientKind(int kind) { SetIntParam(6, kind); }
};

TERN_COMMAND(SCUnlockDocument, 74, 5)
    void AddDocumentId(int id) { AddIntToParam(0, id); }
};

TERN_COMMAND(SCGetObjectPages, 30, 1)
    void AddObject(int objectId, int typeCode)
    {
        SDObject object(objectId, typeCode);
        AddRecordToParam(0, object);
    }
    int GetPageCount() const { return GetResultCount(0); }
    bool GetPage(int index, SOPage& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCGetObjectVersion, 214, 2)
    void SetObjectId(int id) { SetIntParam(0, id); }
    void SetObjectType(int type) { SetIntParam(1, type); }
    int GetVersion() const { return GetIntResult(0); }
};

TERN_COMMAND(SCDownloadPreview, 213, 3)
    void SetObjectId(int id) { SetIntParam(0, id); }
    void SetObjectType(int type) { SetIntParam(1, type); }
    void SetPreviewName(const std::wstring& name) { SetStringParam(2, name); }
    std::wstring GetPreviewFileName() const { return GetResultFileName(0); }
    std::wstring GetWrittenName() const { return GetStringResult(1); }
};

TERN_COMMAND(SCGetObjectPreview, 127, 1)
    void SetObjectReference(const std::wstring& reference) { SetStringParam(0, reference); }
};

TERN_COMMAND(SCGetDocumentInfo, 286, 1)
    void SetDocumentId(int id) { SetIntParam(0, id); }
    int GetResult0() const { return GetIntResult(0); }
    int GetDocumentKind() const { return GetIntResult(1); }
    int GetVersion() const { return GetIntResult(2); }
};

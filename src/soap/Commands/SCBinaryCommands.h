// Binaries (the server's digital assets) and file commands.
#pragma once
#include "SCCatalogue.h"

// One binary, sent on import and returned on check-out and import.
TERN_RECORD(SDInfoBinaries, 20)
    int GetBinaryId() const { return GetInt(0); }
    std::wstring GetAssetName() const { return GetString(2); }
    std::wstring GetEditableFileName() const { return GetAttachedFileName(3); }
    int GetFileTypeId() const { return GetInt(10); }
    std::wstring GetFileTypeText() const { return GetString(11); }

    void SetBinaryId(int id) { SetInt(0, id); }
    void SetAssetName(const std::wstring& name) { SetString(2, name); }
    void SetEditableFile(OvFile* file) { AttachFile(3, file, TernFileType::kBinariesFile, std::wstring()); }
    void SetFileTypeId(int id) { SetInt(10, id); }
    void SetStageId(int id) { SetInt(19, id); }
    void SetOpenedForBinary(bool value) { SetBool(16, value); }
    // The exchange file (field 9) and the thumbnails (fields 12 to 15) as an import
    // sends them: no exchange file when the editable file serves as one, and the
    // thumbnails only as a pair. Takes the file objects; null means none.
    void SetImportFiles(bool editableIsExchange, OvFile* exchange, OvFile* thumbnail1, OvFile* thumbnail2);
};

// One property of a binary file type.
TERN_RECORD(SDBinFileProperty, 5)
    int GetPropertyId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
    int GetPropertyType() const { return GetInt(2); }
    int GetChoiceListId() const { return GetInt(3); }
};

TERN_COMMAND(SCImportBinaries, 80, 2)
    void AddBinary(SDInfoBinaries& binary) { AddRecordToParam(0, binary); }
    void SetGivenVersion(bool value) { SetBoolParam(1, value); }
    int GetBinaryCount() const { return GetResultCount(1); }
    bool GetBinary(int index, SDInfoBinaries& out) const { return GetResultRecord(1, index, out); }
};

TERN_COMMAND(SCCheckOutBinaries, 78, 3)
    void AddBinaryId(int id) { AddIntToParam(0, id); }
    void SetReadOnly(bool value) { SetBoolParam(1, value); }
    void SetVersion(int version) { SetIntParam(2, version); }
    int GetBinaryCount() const { return GetResultCount(0); }
    bool GetBinary(int index, SDInfoBinaries& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCUndoCheckoutBinaries, 79, 1)
    void AddBinaryId(int id) { AddIntToParam(0, id); }
};

TERN_COMMAND(SCDeleteBinaries, 98, 1)
    void SetBinaryId(int id) { SetIntParam(0, id); }
};

TERN_COMMAND(SCCheckBinaryExist, 100, 1)
    void AddBinaryId(int id) { AddIntToParam(0, id); }
    int GetExistingCount() const { return GetResultCount(0); }
    bool GetExisting(int index, int& id) const { return GetResultInt(0, index, id); }
};

TERN_COMMAND(SCGetBinaryInfo, 91, 2)
    void SetBinaryId(int id) { SetIntParam(0, id); }
    void SetVersion(int version) { SetIntParam(1, version); }
    int GetCheckoutUserId() const { return GetIntResult(0); }
    std::wstring GetAssetName() const { return GetStringResult(2); }
    std::wstring GetEditableFileName() const { return GetStringResult(3); }
    std::wstring GetExchangeFileName() const { return GetStringResult(4); }
    int GetFileTypeId() const { return GetIntResult(5); }
    bool GetEditableIsExchange() const { return GetBoolResult(6); }
    int GetStageId() const { return GetIntResult(7); }
};

TERN_COMMAND(SCGetBinFileProperties, 97, 1)
    void SetFileTypeId(int id) { SetIntParam(0, id); }
    int GetPropertyCount() const { return GetResultCount(0); }
    bool GetProperty(int index, SDBinFileProperty& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCGetFileTypes, 89, 1)
    int GetFileTypeCount() const { return GetResultCount(0); }
    bool GetFileType(int index, SDInfoBinaries& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCDownloadBinThumbnails, 83, 1)
    void SetBinaryId(int id)
    {
        SDInfoBinaries binary;
        binary.SetBinaryId(id);
        AddRecordToParam(0, binary);
    }
};

TERN_COMMAND(SCVerifyBinaries, 298, 1)
    void AddBinaryId(int id) { AddIntToParam(0, id); }
    bool GetValid() const { return GetBoolResult(0); }
};

// Sent with an empty mParams; the result is a flat list of (ID, name) pairs.
class SCGetQueriesBinaryData : public SoapCommand {
public:
    static constexpr int32_t kCommandId = 82;
    static constexpr int kSlotCount = 0;
    explicit SCGetQueriesBinaryData(ovs__CRequest* request = nullptr) : SoapCommand(kCommandId, request)
    {
        if (!request)
            InitParams(0);
    }
    int GetQueryCount() const { return GetDataCount() / 2; }
    int GetQueryId(int index) const { return index >= 0 ? GetIntResult(2 * static_cast<size_t>(index)) : 0; }
    std::wstring GetQueryName(int index) const
    {
        return index >= 0 ? GetStringResult(2 * static_cast<size_t>(index) + 1) : std::wstring();
    }
};

TERN_COMMAND(SCGetBinaryInterchange, 99, 1)
    void SetBinaryId(int id) { SetIntParam(0, id); }
    std::wstring GetFileName() const { return GetResultFileName(0); }
};

TERN_COMMAND(SCDownloadVirtualPath, 187, 2)
    void SetVirtualPathId(int id) { SetIntParam(0, id); }
    void SetPath(const std::wstring& path) { SetStringParam(1, path); }
    std::wstring GetFileName() const { return GetResultFileName(0); }
};

// Document-styles documents and libraries kept on the server.
#pragma once
#include "SCCatalogue.h"

// One document-styles document.
TERN_RECORD(SDDocStyle, 6)
    int GetDocumentId() const { return GetInt(0); }
    std::wstring GetFileName() const { return GetAttachedFileName(2); }
    void SetDocumentId(int id) { SetInt(0, id); }
    // The local copy, attached under its own file name.
    void SetFile(OvFile* file, const char* fileType) { AttachFile(2, file, fileType, std::wstring()); }
};

// One style of the document's hierarchy: the path joined with "/" and with "#\#".
TERN_RECORD(SDCharacterStyleInfo, 2)
    explicit SDCharacterStyleInfo(const std::vector<std::wstring>& path, struct soap* ctx = nullptr);
};

TERN_RECORD(SDLibrary, 3)
    int GetLibraryId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
    std::wstring GetFileName() const { return GetAttachedFileName(2); }
    void SetLibraryId(int id) { SetInt(0, id); }
    void SetName(const std::wstring& name) { SetString(1, name); }
    void SetFile(OvFile* file, const char* fileType) { AttachFile(2, file, fileType, std::wstring()); }
};

TERN_COMMAND(SCCheckoutDocStyles, 136, 1)
    void AddDocumentId(int id) { AddIntToParam(0, id); }
    int GetDocStyleCount() const { return GetResultCount(0); }
    bool GetDocStyle(int index, SDDocStyle& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCCheckinDocStyles, 137, 4)
    void AddDocStyle(SDDocStyle& doc) { AddRecordToParam(0, doc); }
    void SetUndoCheckOut(bool value) { SetBoolParam(1, value); }
    void SetKeepCheckedOut(bool value) { SetBoolParam(2, value); }
    void AddStyle(SDCharacterStyleInfo& style) { AddRecordToParam(3, style); }
};

TERN_COMMAND(SCDownloadDocStyles, 140, 1)
    void AddDocumentId(int id) { AddIntToParam(0, id); }
    int GetDocStyleCount() const { return GetResultCount(0); }
    bool GetDocStyle(int index, SDDocStyle& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCImportDocStyles, 134, 3)
    void SetFileName(const std::wstring& name) { SetStringParam(0, name); }
    void SetFile(OvFile* file, const char* fileType) { AttachFileParam(1, file, fileType, std::wstring()); }
    void AddStyle(SDCharacterStyleInfo& style) { AddRecordToParam(2, style); }
};

TERN_COMMAND(SCCheckoutLibraries, 160, 2)
    void AddLibraryId(int id) { AddIntToParam(0, id); }
    void SetReadOnly(bool value) { SetBoolParam(1, value); }
    int GetLibraryCount() const { return GetResultCount(0); }
    bool GetLibrary(int index, SDLibrary& out) const { return GetResultRecord(0, index, out); }
};

TERN_COMMAND(SCCheckinLibraries, 161, 3)
    void AddLibrary(SDLibrary& library) { AddRecordToParam(0, library); }
    void SetUndoCheckOut(bool value) { SetBoolParam(1, value); }
    void SetNewVersion(bool value) { SetBoolParam(2, value); }
};

TERN_COMMAND(SCDeleteLibraries, 162, 1)
    void AddLibraryId(int id) { AddIntToParam(0, id); }
};

TERN_COMMAND(SCImportLibraries, 158, 1)
    void AddLibrary(SDLibrary& library) { AddRecordToParam(0, library); }
};

TERN_COMMAND(SCGetLibraries, 159, 1)
    void AddFilter(SDFilterParameter& filter) { AddRecordToParam(0, filter); }
    int GetObjectCount() const { return GetResultCount(0); }
    // Item i as an SO record (owned by the caller); null when absent.
    SOBase* GetObject(int index) const;
};

TERN_COMMAND(SCGetAutoloadLibrary, 289, 1)
    void SetUserId(int id) { SetIntParam(0, id); }
    int GetLibraryCount() const { return GetResultCount(0); }
    bool GetLibraryId(int index, int& id) const { return GetResultInt(0, index, id); }
};

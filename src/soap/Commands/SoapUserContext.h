// Receiving side of the attachments of one server call: the folder received files
// go to, the files they must never replace, and what the last attachment declared and
// delivered.
#pragma once
#include "OvPathConv.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class SoapUserContext {
public:
    SoapUserContext() = default;
    virtual ~SoapUserContext() = default;

    // The folder received files are written to.
    void SetFolder(const std::wstring& folder) { mFolder = folder; }
    const std::wstring& GetFolder() const { return mFolder; }

    // A file a received one never replaces (an open document, its sidecars): an attachment
    // whose name falls on it is written under a fresh name of the folder instead.
    void Protect(const std::wstring& path) { mProtected.push_back(Canonical(path)); }
    // Whether `path` names a protected file (links followed).
    bool IsProtected(const std::wstring& path) const
    {
        const std::filesystem::path canonical = Canonical(path);
        for (const std::filesystem::path& p : mProtected)
            if (p == canonical)
                return true;
        return false;
    }
    // The path the last attachment was written to; empty until one is.
    void SetReceivedPath(const std::wstring& path) { mReceivedPath = path; }
    const std::wstring& GetReceivedPath() const { return mReceivedPath; }

    void SetAttachmentName(const std::wstring& name) { mName = name; }
    void SetAttachmentType(const std::wstring& type) { mType = type; }
    void SetAttachmentSize(int size) { mSize = size; }
    void AddTransferred(int64_t bytes) { mTransferred += bytes; }

    const std::wstring& GetAttachmentName() const { return mName; }
    const std::wstring& GetAttachmentType() const { return mType; }
    int GetAttachmentSize() const { return mSize; }
    int64_t GetTransferred() const { return mTransferred; }

private:
    static std::filesystem::path Canonical(const std::wstring& path)
    {
        const std::filesystem::path given = OvWideToFsPath(path);
        std::error_code ec;
        std::filesystem::path canonical = std::filesystem::weakly_canonical(given, ec);
        return ec ? given.lexically_normal() : canonical;
    }

    std::wstring mFolder;
    std::vector<std::filesystem::path> mProtected;
    std::wstring mReceivedPath;
    int mSize = 0;
    int64_t mTransferred = 0;
    std::wstring mName;
    std::wstring mType;
};

// Receiving side of the attachments of one server call: the folder received files
// go to, and what the last attachment declared and delivered.
#pragma once
#include <cstdint>
#include <string>

class SoapUserContext {
public:
    SoapUserContext() = default;
    virtual ~SoapUserContext() = default;

    // The folder received files are written to.
    void SetFolder(const std::wstring& folder) { mFolder = folder; }
    const std::wstring& GetFolder() const { return mFolder; }

    void SetAttachmentName(const std::wstring& name) { mName = name; }
    void SetAttachmentType(const std::wstring& type) { mType = type; }
    void SetAttachmentSize(int size) { mSize = size; }
    void AddTransferred(int64_t bytes) { mTransferred += bytes; }

    const std::wstring& GetAttachmentName() const { return mName; }
    const std::wstring& GetAttachmentType() const { return mType; }
    int GetAttachmentSize() const { return mSize; }
    int64_t GetTransferred() const { return mTransferred; }

private:
    std::wstring mFolder;
    int mSize = 0;
    int64_t mTransferred = 0;
    std::wstring mName;
    std::wstring mType;
};

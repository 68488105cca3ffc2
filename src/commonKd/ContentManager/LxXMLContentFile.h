// A content file waiting to be sent to the server with its object: kind 1 is a file
// under the local repository's Temp folder (path relative to it), kind 2 a path handed
// to the server as text.
#pragma once

#include "OvSerializer.h"

#include <cstdint>
#include <string>

class LxXMLContentFile : public OvSerializable {
public:
    enum Kind : int32_t { kTempFile = 1, kPathText = 2 };

    // Kind 1.
    LxXMLContentFile(int32_t objectType, int32_t objectId, const std::wstring& path);

    // Record: int32 0, int32 0, path, kind, object type, object id. Both stop at the
    // first failing serializer call.
    [[nodiscard]] bool Write(OvSerializer& out) override;
    [[nodiscard]] bool Read(OvSerializer& in) override;

    int32_t GetObjectType() const { return mObjectType; }
    int32_t GetObjectId() const { return mObjectId; }
    const std::wstring& GetPath() const { return mPath; }
    void SetPath(const std::wstring& path) { mPath = path; }
    int32_t GetKind() const { return mKind; }
    void SetKind(int32_t kind) { mKind = kind; }

private:
    int32_t mObjectType;
    int32_t mObjectId;
    std::wstring mPath;
    int32_t mKind = kTempFile;
};

// A font recorded by the reader: family and face name with the PostScript name of the face.
#pragma once

#include <memory>
#include <string>
#include <vector>

class OvFontUsed {
public:
    OvFontUsed(const std::wstring& family, const std::wstring& face, const std::wstring& postScriptName)
        : mFamily(family), mFace(face), mPostScriptName(postScriptName)
    {
    }
    const std::wstring& GetFamily() const { return mFamily; }
    const std::wstring& GetFace() const { return mFace; }
    const std::wstring& GetPostScriptName() const { return mPostScriptName; }

private:
    std::wstring mFamily, mFace, mPostScriptName;
};

using OvFontUsedList = std::vector<std::unique_ptr<OvFontUsed>>;

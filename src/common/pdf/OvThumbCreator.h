#pragma once
// Two PNG previews of a file in the user's local Temp folder: a small one that
// fits 200 x 200 pixels and a medium one that fits 500 x 500.
#include <string>

class OvThumbCreator {
public:
    OvThumbCreator();
    virtual ~OvThumbCreator();

    // True when both pictures were written. Two sources with the same stem get
    // different names ("<stem>-2_small.png" ...), so no picture is overwritten.
    [[nodiscard]] bool Create(const std::wstring& sourcePath);
    std::wstring GetSmallPath() const { return mSmallPath; }
    std::wstring GetMediumPath() const { return mMediumPath; }
    // Removes the pictures; the paths stay stored.
    void DeleteFiles();

private:
    std::wstring mSmallPath;
    std::wstring mMediumPath;
};

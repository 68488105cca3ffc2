/*
 * Saves and loads an annotation file as a 32-bit version number followed by the body that
 * WriteBody and ReadBody handle, built in memory so that a failed body write leaves the file on
 * disk untouched.
 */
#include "OvAnnotFile.h"

#include "OvOverlayFiles.h"

#include <vector>

bool OvAnnotFile::SaveFile()
{
    const std::wstring path = GetFilePath();
    if (path.empty())
        return false;
    OvMemSerializer out(nullptr, 0, true);
    if (!out.WriteUInt32(kAnnotFileVersion) || !WriteBody(out))
        return false;
    return OvOverlayFiles::ReplaceFile(path, out.GetData(), out.GetSize());
}

bool OvAnnotFile::LoadFile()
{
    const std::wstring path = GetFilePath();
    std::vector<uint8_t> bytes;
    if (path.empty() || !OvOverlayFiles::ReadFile(path, bytes))
        return false;
    OvMemSerializer in(bytes.data(), bytes.size(), false);
    uint32_t version = 0;
    if (!in.ReadUInt32(version) || !ReadBody(in))
        return false;
    // Set last, so a failed load keeps the old version number.
    mVersion = version;
    return true;
}

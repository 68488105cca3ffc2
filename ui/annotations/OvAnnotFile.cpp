/*
 * Frames a service's body with a leading version number; an empty path ends a save or load before
 * any file is touched.
 */
#include "OvAnnotFile.h"

#include "OvOverlayFiles.h"

bool OvAnnotFile::SaveFile()
{
    const std::wstring path = GetFilePath();
    if (path.empty())
        return false;
    return OvOverlayFiles::ReplaceFile(
        path, [this](OvSerializer& out) { return out.WriteUInt32(kAnnotFileVersion) && WriteBody(out); });
}

bool OvAnnotFile::LoadFile()
{
    const std::wstring path = GetFilePath();
    uint32_t version = 0;
    if (path.empty() ||
        !OvOverlayFiles::ReadFile(path, [&](OvSerializer& in) { return in.ReadUInt32(version) && ReadBody(in); }))
        return false;
    // Set last, so a failed load keeps the earlier number.
    mVersion = version;
    return true;
}

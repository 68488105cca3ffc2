/*
 * Renames a font family, signals the style change and streams the name.
 */
#include "model/FontFamily.h"

namespace host {

void FontFamily::SetName(const std::wstring& n)
{
    PreDirty();
    TextModel::StylesChanged();
    mName = n;
}

void FontFamily::XferOwn(HostStream& s) { s.XferWString(mName); }

} // namespace host

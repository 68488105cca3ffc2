/*
 * Keeps a page item's formula and its flag in a block of their own, read on construction and
 * written back on destruction. The setters mark the record dirty only for a real change, so merely
 * looking at an item stores nothing.
 */
#include "document/OvKdMathData.h"

#include "document/OvItemMathSerializer.h"

#include <utility>

OvKdMathData::OvKdMathData(const host::UIDRef& item) : mItem(item)
{
    OvItemMathSerializer in(item, false);
    if (in.IsValid())
        (void)Read(in); // a partial read keeps the fields read so far
}

OvKdMathData::~OvKdMathData()
{
    if (!mDirty)
        return;
    OvItemMathSerializer out(mItem, true);
    (void)Write(out);
    mDirty = false;
}

void OvKdMathData::SetIsMath(bool v)
{
    if (mIsMath == v)
        return;
    mIsMath = v;
    mDirty = true;
}

void OvKdMathData::SetMathData(const std::string& v)
{
    if (mMathData == v)
        return;
    mMathData = v;
    mDirty = true;
}

bool OvKdMathData::Write(OvSerializer& out)
{
    return out.WriteUInt32(kVersion) && out.WriteBool(mIsMath) && out.WriteString(mMathData);
}

bool OvKdMathData::Read(OvSerializer& in)
{
    uint32_t version = 0; // not checked
    uint32_t length = 0;
    // The length is compared with the bytes left before the string is allocated, so a damaged
    // length cannot request a huge buffer.
    if (!(in.ReadUInt32(version) && in.ReadBool(mIsMath) && in.ReadLength(length)) || length > in.Remaining())
        return false;
    // Byte for byte, NULs included.
    std::string data(length, '\0');
    if (length && !in.ReadBytes(data.data(), length))
        return false;
    // Assigned only after a complete read; on failure the former formula stays.
    mMathData = std::move(data);
    return true;
}

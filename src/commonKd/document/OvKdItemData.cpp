/*
 * Converts one page item's record between its fields and a versioned sequence of values in the
 * item's stored block. The constructor reads the block, setters mark the record dirty, and the
 * destructor writes the whole record back if needed. Write and Read must agree on order and types,
 * because the values carry no names. Later versions only append at the end, so Read decides by
 * version number where an older record stops.
 */
#include "document/OvKdItemData.h"

#include "document/OvItemBlackBoxSerializer.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

namespace {
std::wstring UuidText(const std::array<uint8_t, 16>& bytes)
{
    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10, so 32 digits and 4 hyphens fill the reserved 36
        // characters.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += L'-';
        // High half first: byte 0x3F gives 3, then 15, which is written as "3f".
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0xF];
    }
    return text;
}
} // namespace

OvKdItemData::OvKdItemData(const host::UIDRef& item) : mItem(item)
{
    OvItemBlackBoxSerializer in(item, false);
    if (in.IsValid())
        (void)Read(in); // a partial read keeps the fields read so far
}

OvKdItemData::~OvKdItemData()
{
    // Erase wins over pending changes: after SetType and then Erase nothing is written, so the
    // removed block does not come back.
    if (mErased || !mDirty)
        return;
    OvItemBlackBoxSerializer out(mItem, true);
    (void)Write(out); // the block is stored as far as it was written
    mDirty = false;
}

void OvKdItemData::SetUuid(const std::array<uint8_t, 16>& bytes)
{
    mUuid = UuidText(bytes);
    mDirty = true;
}

void OvKdItemData::Erase()
{
    OvItemBlackBoxSerializer(mItem, false).Erase();
    mErased = true;
}

bool OvKdItemData::Write(OvSerializer& out)
{
    // The && chain fixes the order and stops at the first failed write. The two literal zeros fill
    // the places that ReadCommon reads and drops; without them each later value would be read from
    // the wrong place.
    return out.WriteUInt32(kVersion) && out.WriteInt32(mType) && out.WriteInt32(mItemId) &&
           out.WriteBool(mIsTemplate) && out.WriteBool(mFlag5) && out.WriteBool(mFlag6) && out.WriteBool(mFlag7) &&
           out.WriteWString(mText8) && out.WriteInt32(mValue9) && out.WriteInt32(mBoxId) &&
           out.WriteInt32(mValues11[0]) && out.WriteInt32(mValues11[1]) && out.WriteInt32(mValues11[2]) &&
           out.WriteInt32(mValues11[3]) && out.WriteWString(mText15) && out.WriteInt32(mValue16) &&
           out.WriteInt32(mEiId) && out.WriteBool(mAutomaticEi) && out.WriteInt32(mTagObjectType) &&
           out.WriteInt32(mTagObjectId) && out.WriteInt32(mTagIndex) && out.WriteWString(mTagName) &&
           out.WriteBool(mHasPreview) && out.WriteWString(mPreviewName) && out.WriteBool(mPreviewPending) &&
           out.WriteInt32(0) && out.WriteInt32(0) && out.WriteInt32(mBinaryId) && out.WriteWString(mUuid) &&
           out.WriteInt32(mEiType) && out.WriteInt32(mDocumentId) && out.WriteInt32(mAutotagId) &&
           out.WriteInt32(mVirtualPathId) && out.WriteWString(mTagRegistration) && out.WriteBool(mReplaceTags);
}

bool OvKdItemData::ReadCommon(OvSerializer& in)
{
    int32_t dropped = 0;
    return in.ReadInt32(mType) && in.ReadInt32(mItemId) && in.ReadBool(mIsTemplate) && in.ReadBool(mFlag5) &&
           in.ReadBool(mFlag6) && in.ReadBool(mFlag7) && in.ReadWString(mText8) && in.ReadInt32(mValue9) &&
           in.ReadInt32(mBoxId) && in.ReadInt32(mValues11[0]) && in.ReadInt32(mValues11[1]) &&
           in.ReadInt32(mValues11[2]) && in.ReadInt32(mValues11[3]) && in.ReadWString(mText15) &&
           in.ReadInt32(mValue16) && in.ReadInt32(mEiId) && in.ReadBool(mAutomaticEi) &&
           in.ReadInt32(mTagObjectType) && in.ReadInt32(mTagObjectId) && in.ReadInt32(mTagIndex) &&
           in.ReadWString(mTagName) && in.ReadBool(mHasPreview) && in.ReadWString(mPreviewName) &&
           in.ReadBool(mPreviewPending) && in.ReadInt32(dropped) && in.ReadInt32(dropped) &&
           in.ReadInt32(mBinaryId);
}

bool OvKdItemData::Read(OvSerializer& in)
{
    uint32_t version = 0;
    if (!in.ReadUInt32(version) || !ReadCommon(in))
        return false;
    // Records before version 2 hold no uuid, so one is generated. SetUuid also marks the record
    // dirty, so the destructor stores it; otherwise the next load would produce a different uuid.
    if (version < 2) {
        boost::uuids::uuid id = boost::uuids::random_generator()();
        std::array<uint8_t, 16> bytes;
        std::copy(id.begin(), id.end(), bytes.begin());
        SetUuid(bytes);
    } else if (!in.ReadWString(mUuid)) {
        return false;
    }
    if (!in.ReadInt32(mEiType))
        return false;
    // From here each value is read only if the version has it. A version 4 record yields
    // mDocumentId and mAutotagId and ends there, leaving the later fields at their defaults;
    // versions 6 and 7 are read alike.
    if (version >= 3 && !in.ReadInt32(mDocumentId))
        return false;
    if (version >= 4 && !in.ReadInt32(mAutotagId))
        return false;
    if (version >= 5 && !(in.ReadInt32(mVirtualPathId) && in.ReadWString(mTagRegistration)))
        return false;
    if (version >= 6 && !in.ReadBool(mReplaceTags))
        return false;
    return true;
}

/*
 * Holds the state and the change rule that keyword attributes share, and the lookups they use to
 * reach the host. A derived Write sets the value text and ends in the base Write, which appends an
 * instruction only for a changed, non-empty text. Host reads go through the attribute source,
 * document access through the owner's context object or the front document, and each lookup gives
 * null or empty when its link is absent.
 */
#include "attributes/OvAttributes.h"

#include "OvLocaleNumbers.h"
#include "attributes/OvStyle.h"
#include "document/TernStoryLookup.h"
#include "attributes/TernSwatches.h"

#include "app/Session.h"
#include "model/TextWorkspace.h"

OvAttributes::OvAttributes(OvStyle* owner, const wchar_t* keyword) : mOwner(owner), mKeyword(keyword ? keyword : L"")
{
}

OvAttributes::~OvAttributes() = default;

void OvAttributes::Reset()
{
    mLastValue.clear();
    mPending = false;
}

bool OvAttributes::Write(int32_t /*index*/, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    if (!IsChanged(mValueText)) return false;
    const bool written = OvAppendInstruction(document, parent, mKeyword, mValueText, GetInstructionSink());
    // Recorded whatever the append returned, so a text that could not be written is not tried
    // again at the next position.
    mLastValue = mValueText;
    return written;
}

void OvAttributes::SetAttributeSource(OvAttributeSource source)
{
    mSource = std::move(source);
}

bool OvAttributes::SetValue(const std::wstring& keyword, const std::wstring& value)
{
    if (keyword != mKeyword) return false;
    // This overwrites the text that the change rule compares with, so a Write after SetValue is
    // measured against the offered value.
    mLastValue = value;
    mPending = true;
    return true;
}

bool OvAttributes::Apply(OvAttributeListPtr /*list*/)
{
    return false;
}

void OvAttributes::SaveWriteState(std::vector<std::wstring>& state) const
{
    state.push_back(mLastValue);
}

void OvAttributes::RestoreWriteState(const std::wstring*& at)
{
    // Takes exactly the one string that SaveWriteState pushed; an override that adds strings must
    // read them in the order it saved them.
    mLastValue = *at++;
}

bool OvAttributes::IsChanged(const std::wstring& text) const
{
    // After "12" was written, another "12" is skipped. An empty text is skipped too and leaves
    // "12" as the last value, so a "12" following the gap is not written again.
    if (text == mLastValue) return false;
    return !text.empty();
}

host::TextWorkspace* OvAttributes::GetContextObject() const
{
    return mOwner ? mOwner->GetContextObject() : nullptr;
}

OvInstructionSink* OvAttributes::GetInstructionSink() const
{
    return mOwner ? mOwner->GetInstructionSink() : nullptr;
}

host::TextWorkspace* OvAttributes::GetWorkspace() const
{
    if (host::TextWorkspace* context = GetContextObject()) return context;
    host::Session* session = host::Session::Get();
    host::Database* db = session ? session->GetFrontDocument().db : nullptr;
    return db ? host::TextModel::GetWorkspace(db) : nullptr;
}

std::optional<host::ComposeScanner> OvAttributes::QueryComposeScanner() const
{
    return mSource ? mSource->Scanner() : std::nullopt;
}

const host::CompleteTextStyle* OvAttributes::QueryStyleAt(int32_t index) const
{
    return mSource ? mSource->StyleAt(index) : nullptr;
}

std::optional<host::AttrValue> OvAttributes::QueryRunAttribute(int32_t index, host::ClassID cls) const
{
    return mSource ? mSource->RunAttributeAt(index, cls) : std::nullopt;
}

host::UID OvAttributes::FindSwatchByColor(const std::wstring& colour) const
{
    return FindSwatchByColor(GetWorkspace(), colour);
}

host::UID OvAttributes::FindSwatchByColor(host::TextWorkspace* workspace, const std::wstring& colour) const
{
    return workspace ? TernFindSwatchByHex(workspace->GetRef(), colour) : host::kInvalidUID;
}

host::UID OvAttributes::ResolveSwatch(const std::wstring& uidText, const std::wstring& colour) const
{
    // Parsed before any lookup, so text that is no number throws even where the colour alone would
    // have found a swatch.
    const host::UID uid = static_cast<host::UID>(ParseIntStrict(uidText, "C"));
    host::TextWorkspace* workspace = GetWorkspace();
    const host::UIDRef ref = workspace ? workspace->GetRef() : host::UIDRef();
    // Any UID that names no colour renders as "#000000": only a colour swatch of this
    // document is taken at its word.
    const bool isSwatch = uid == host::kInvalidUID ||
                          (ref.db && ref.db->IsValidUID(uid) && ref.db->GetClass(uid) == host::kColorSwatchBoss);
    // With "45" and "#FF0000", UID 45 is kept only if it renders as "#FF0000"; if it renders as
    // "#00FF00", the search by colour decides.
    if (isSwatch && TernSwatchToHex(uid, ref) == colour) return uid;
    return FindSwatchByColor(colour);
}

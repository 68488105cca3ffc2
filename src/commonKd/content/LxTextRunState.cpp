/*
 * Turns story markup into host text commands. Instructions collect in one state as pending
 * characters and pending style values until the next text arrives; InsertText then puts characters
 * and text into the story with one command and formats the inserted range, paragraph values before
 * character values. The static methods share that state by reference, so instructions must be
 * handled in document order, before the text they affect. A malformed number leaves
 * HandleInstruction as an exception and is not turned into a result code.
 */
#include "content/LxTextRunState.h"

#include "OvLocaleNumbers.h"
#include "attributes/OvTextSource.h"
#include "OvUCSConv.h"

#include "core/HostObject.h"
#include "model/AttributeBossList.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "model/TextWorkspace.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace lxtextrun {

// A null pointer reads as an empty string, so the comparisons in HandleInstruction need no null
// check of their own.
std::wstring WideOf(const XMLCh* text)
{
    return text ? std::wstring(OvUCSConv(text).GetWChar()) : std::wstring();
}

// An object that is itself a workspace is used directly; any other object leads to the workspace
// of its database. Without a context or a database the result is null, and the text style is then
// built on a null workspace.
host::TextWorkspace* WorkspaceOf(host::HostObject* context)
{
    if (!context)
        return nullptr;
    if (auto* workspace = dynamic_cast<host::TextWorkspace*>(context))
        return workspace;
    return context->GetDataBase() ? host::TextModel::GetWorkspace(context->GetDataBase()) : nullptr;
}

// Pieces of `data` between ':' separators; empty pieces kept unless `dropEmpty`.
std::vector<std::wstring> Split(const std::wstring& data, bool dropEmpty)
{
    // "a::b" gives "a", "", "b", or just "a", "b" with `dropEmpty`. Empty data gives one empty
    // piece when empty pieces are kept, so the result then has at least one element; with
    // `dropEmpty` it can be empty.
    std::vector<std::wstring> out;
    size_t from = 0;
    while (true) {
        const size_t to = data.find(L':', from);
        std::wstring piece = data.substr(from, to == std::wstring::npos ? std::wstring::npos : to - from);
        if (!piece.empty() || !dropEmpty)
            out.push_back(std::move(piece));
        if (to == std::wstring::npos)
            return out;
        // After a trailing ':' this equals the length of `data`, which substr still accepts, so
        // "1:" ends with an empty second piece.
        from = to + 1;
    }
}

// Instructions that stand for one character of the story.
constexpr std::array<std::pair<const wchar_t*, wchar_t>, 17> kSpecialChars{{
    {L"INDENTTOHERE", 0x0007},
    {L"DISCHYPHEN", 0x00AD},
    {L"EMSPACE", 0x2003},
    {L"ENSPACE", 0x2002},
    {L"FIGURESPACE", 0x2007},
    {L"HAIRSPACE", 0x200A},
    {L"FLURSPACE", 0x2001},
    {L"THINSPACE", 0x2009},
    {L"PUNCTUATIONSPACE", 0x2008},
    {L"QUARTERSPACE", 0x2005},
    {L"SIXTHSPACE", 0x2006},
    {L"RIGHTALIGNEDTAB", 0x0008},
    {L"FOOTNOTEMARKER", 0x0004},
    {L"TEXTCHARNULL", 0x0000},
    {L"PAGENUMBER", 0x0018},
    {L"SECTIONNAME", 0x0019},
    {L"NONROMANSPECIALGLYPH", 0x001A},
}};

} // namespace lxtextrun

LxTextRunState::LxTextRunState(host::HostObject* context) : mStyle(lxtextrun::WorkspaceOf(context))
{
    mStyle.ResetAll();
}

void LxTextRunState::HandleInstruction(LxTextRunState& state, const xercesc::DOMProcessingInstruction* instruction)
{
    using namespace lxtextrun;
    if (!instruction)
        return;
    const std::wstring target = WideOf(instruction->getTarget());
    const std::wstring data = WideOf(instruction->getData());
    if (state.mStyle.SetValue(target, data))
        return;

    // The number is parsed only so that malformed data throws; its value is dropped. The same
    // holds for the label instructions below.
    if (target == L"TEXTINBOX") {
        (void)ParseIntStrict(data, "C");
        return;
    }
    for (const auto& [name, c] : kSpecialChars)
        if (target == name) {
            state.mPending.push_back(c);
            return;
        }
    // A zero character is kept like any other, because std::wstring carries its length and does
    // not stop at a null.
    if (target == L"UNKNOWNCHAR") {
        state.mPending.push_back(0x0000);
    } else if (target == L"LABELSTART" || target == L"LABELFINISH") {
        const std::vector<std::wstring> pieces = Split(data, true);
        for (size_t i = 0; i < pieces.size() && i < 4; ++i)
            (void)ParseIntStrict(pieces[i], "C");
    } else if (target == L"TernINSPOINT") {
        const std::vector<std::wstring> pieces = Split(data, false);
        // Reading pieces[0] needs the split that keeps empty pieces. The second number is checked
        // only after a first one of 1: "0:abc" passes, "1:abc" throws.
        if (ParseIntStrict(pieces[0], "C") == 1 && pieces.size() > 1)
            (void)ParseIntStrict(pieces[1], "C");
    }
    // The breaks, "TABLE", "TCINFO" and unknown targets change nothing.
}

bool LxTextRunState::InsertText(const host::UIDRef& story, int32_t position, const std::wstring& text,
                                LxTextRunState& state, bool skipAttributes, int32_t extraLength)
{
    // Taken out before the checks below, so a failed insert does not carry these characters over
    // to the next text. A pending U+2003 and the text "ab" go in as three characters.
    std::wstring combined = std::move(state.mPending);
    state.mPending.clear();
    combined += text;
    if (!story.db || !host::TextModel::GetStory(story.db, story.uid))
        return true;
    if (host::TextCmds::InsertText(story, position, combined) != host::kSuccess)
        return true;
    state.mStyle.SetAttributeSource(std::make_shared<OvTextSource>(story));
    if (!skipAttributes) {
        // The range is measured in UTF-16 units, not in wchar_t: where wchar_t has 32 bits, a
        // character above U+FFFF is one element of `combined` but two units of the range.
        const int32_t length = extraLength + static_cast<int32_t>(host::ToUTF16(combined).size());
        // When the paragraph step fails, the character step is not run. After either failure the
        // values stay pending and are offered again with the next inserted text.
        if (ApplyParagraphAttributes(story, state, position, length) == host::kSuccess &&
            ApplyCharacterAttributes(story, state, position, length) == host::kSuccess)
            state.mStyle.ResetAll();
    }
    return false;
}

void LxTextRunState::Reset(LxTextRunState& state)
{
    state.mPending.clear();
    state.mStyle.ResetAll();
}

host::ErrorCode LxTextRunState::ApplyParagraphAttributes(const host::UIDRef& story, LxTextRunState& state,
                                                         int32_t start, int32_t length)
{
    if (!story.db || !host::TextModel::GetStory(story.db, story.uid))
        return 1;
    state.mStyle.SetAttributeSource(std::make_shared<OvTextSource>(story));
    // The named style goes on before the single values, so that values given explicitly are
    // applied on top of it. ApplyCharacterAttributes keeps the same order.
    state.mStyle.ApplyParaStyleName(start, length);
    auto list = std::make_shared<host::AttributeBossList>();
    state.mStyle.ApplyParagraph(list);
    // An empty list means that no single value was pending; the command is skipped and this counts
    // as success.
    if (list->CountBossAttributes() == 0)
        return host::kSuccess;
    return host::TextCmds::ApplyAttributes(story, start, length, *list, true);
}

host::ErrorCode LxTextRunState::ApplyCharacterAttributes(const host::UIDRef& story, LxTextRunState& state,
                                                         int32_t start, int32_t length)
{
    if (!story.db || !host::TextModel::GetStory(story.db, story.uid))
        return 1;
    state.mStyle.SetAttributeSource(std::make_shared<OvTextSource>(story));
    state.mStyle.ApplyCharStyleName(start, length);
    state.mStyle.ApplyCPIStyleName(start, length);
    auto list = std::make_shared<host::AttributeBossList>();
    state.mStyle.ApplyCharacter(list);
    if (list->CountBossAttributes() == 0)
        return host::kSuccess;
    return host::TextCmds::ApplyAttributes(story, start, length, *list, false);
}

/*
 * Keeps one process-wide text range and tells observers when it moves. Select stores a story
 * reference with its database's serial, and the readers go through Live, which checks both again
 * before they use the story. Edits reach the selection through TextChanged, which shifts the
 * stored ends.
 */
#include "model/TextSelection.h"

#include "core/SessionServices.h"
#include "model/Compose.h"

#include <algorithm>

namespace host {

TextSelection& TextSelection::Get()
{
    static TextSelection selection;
    return selection;
}

Story* TextSelection::Live() const
{
    if (mStory.IsNull()) return nullptr;
    // The document may have closed since.
    SessionServices* s = SessionServices::Get();
    if (!s) return nullptr;
    auto docs = s->Documents();
    // The stored pointer is only compared until it is found among the open documents; reading the
    // serial through it earlier could touch a closed database.
    if (std::find(docs.begin(), docs.end(), mStory.db) == docs.end()) return nullptr;
    if (mStory.db->GetSerial() != mSerial) return nullptr; // another database at its address
    return mStory.db->Get<Story>(mStory.uid);
}

bool TextSelection::HasTextTarget() const { return Live() != nullptr; }

UIDRef TextSelection::GetStory() const { return Live() ? mStory : UIDRef(); }

int32_t TextSelection::Start() const
{
    Story* s = Live();
    return s ? std::clamp(mStart, 0, s->TextLength()) : 0;
}

int32_t TextSelection::End() const
{
    Story* s = Live();
    // The clamped start is the lower bound, so End never falls below Start even when the text is
    // now shorter than both stored offsets.
    return s ? std::clamp(mEnd, Start(), s->TextLength()) : 0;
}

std::wstring TextSelection::SelectedText() const
{
    Story* s = Live();
    return s ? s->WideText(Start(), End() - Start()) : std::wstring();
}

std::vector<UID> TextSelection::Frames() const
{
    std::vector<UID> out;
    Story* s = Live();
    if (!s) return out;
    for (const auto& l : Composer::Compose(mStory.db, mStory.uid).lines) {
        // A caret at 10 between lines [0, 10) and [10, 18) touches both, so it can give two
        // frames; a range ending at 10 touches only the first.
        bool touches = IsCaret() ? (Start() >= l.start && Start() <= l.start + l.length)
                                 : (l.start < End() && l.start + l.length > Start());
        if (touches && std::find(out.begin(), out.end(), l.frame) == out.end()) out.push_back(l.frame);
    }
    return out;
}

bool TextSelection::Select(const UIDRef& story, int32_t start, int32_t end)
{
    auto* s = story.db ? story.db->Get<Story>(story.uid) : nullptr;
    // A refused range leaves the earlier selection in place and notifies nobody.
    if (!s || start < 0 || end < start || end > s->TextLength()) return false;
    mStory = story;
    mSerial = story.db->GetSerial();
    mStart = start;
    mEnd = end;
    Changed();
    return true;
}

void TextSelection::Deselect()
{
    if (mStory.IsNull()) return;
    mStory = UIDRef();
    mStart = mEnd = 0;
    Changed();
}

void TextSelection::TextChanged(const UIDRef& story, int32_t pos, int32_t delta)
{
    if (story != mStory || delta == 0 || !story.db || story.db->GetSerial() != mSerial) return;
    // Insertions move what lies after them (and a caret at their position, as typing does);
    // removals pull what lies after them back and collapse what they covered.
    const bool caret = mStart == mEnd;
    // With [5, 10) selected, 3 units inserted at 5 give [5, 13), and 4 removed at 3 give [3, 6).
    auto shift = [&](int32_t& at) {
        if (delta > 0) {
            if (at > pos || (caret && at == pos)) at += delta;
        } else if (at > pos) {
            at = std::max(pos, at + delta);
        }
    };
    int32_t s = mStart, e = mEnd;
    shift(mStart);
    shift(mEnd);
    if (s != mStart || e != mEnd) Changed();
}

void TextSelection::Changed() { mSubject.ModelChange(kTextSelectionChangedMsg, IID_ITEXTSELECTION); }

} // namespace host

/*
 * Carries out caret moves, typing and deletions through SelectionManager and TextCmds, with two
 * globals beside them: the fixed end of the selection and the typing group. Nothing here tells
 * these globals of changes made elsewhere, so they are compared with the current selection and
 * undo state before use. Placing or extending a selection ends in SelectFromAnchor, which stores
 * the anchor and ends the typing group; Type therefore records its group only after it has moved
 * the caret.
 */
#include "ui/TextEditing.h"

#include "model/Change.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "ui/LayoutHitTest.h"
#include "ui/SelectionManager.h"

#include <algorithm>
#include <cwctype>

namespace host {

namespace {

// Where the selection was started: extending moves its other end.
struct EditAnchor {
    UIDRef story;
    int32_t index = 0;
};
// May be stale after a selection made elsewhere, so ActiveEnd and ExtendTo trust it only if its
// story and index match an end of the current selection.
EditAnchor gEditAnchor;

// The typing group: the newest undo step of `db` is the typing that ended at `caret`.
struct TypingGroup {
    Database* db = nullptr;
    // The database's serial after the last typing; Type joins steps only while it is unchanged.
    uint64_t serial = 0;
    UIDRef story;
    int32_t caret = -1;
    // Only compared by address with the newest undo step.
    const UndoStep* step = nullptr;
    bool afterSpace = false; // the last character typed was white space
};
TypingGroup gTypingGroup;

// Both apostrophes count, so "don't" is one word.
bool EditIsWordChar(char32_t c) { return c == U'_' || c == U'\'' || c == 0x2019 || std::iswalnum(static_cast<wint_t>(c)); }
bool EditIsSpace(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

Story* EditStory(const UIDRef& ref) { return ref.db ? ref.db->Get<Story>(ref.uid) : nullptr; }

// The index one code point before or after `index`, within [0, TextLength].
int32_t EditStep(const Story& s, int32_t index, int32_t direction)
{
    if (direction < 0) {
        if (index <= 0) return 0;
        const std::u16string& u = s.Units();
        // A low surrogate after a high one is stepped over with it: from 5, with a pair at 3 and
        // 4, the result is 3.
        const bool pair = index >= 2 && u[static_cast<size_t>(index) - 1] >= 0xDC00 && u[static_cast<size_t>(index) - 1] <= 0xDFFF &&
                          u[static_cast<size_t>(index) - 2] >= 0xD800 && u[static_cast<size_t>(index) - 2] <= 0xDBFF;
        return index - (pair ? 2 : 1);
    }
    if (index >= s.TextLength()) return s.TextLength();
    int32_t units = 1;
    s.CodePointAt(index, &units);
    // At least one unit forward, so loops that step towards the end always finish.
    return std::min(index + std::max(units, 1), s.TextLength());
}

SelectionManager* EditManager()
{
    SelectionManager* m = SelectionManager::Get();
    return m && m->HasTextSelection() ? m : nullptr;
}

} // namespace

// In "ab cd", index 2 is the space, but the character before it belongs to a word, so the result
// is {0, 2}. With two spaces, as in "a  b", index 2 gives just the second space, {2, 3}.
std::pair<int32_t, int32_t> TextEditing::WordAt(const Story& story, int32_t index)
{
    const int32_t length = story.TextLength();
    if (index < 0 || index > length) return {index, index};
    auto wordAt = [&](int32_t i) { return i >= 0 && i < length && EditIsWordChar(story.CodePointAt(i)); };
    int32_t at = index;
    if (!wordAt(at)) {
        const int32_t before = EditStep(story, index, -1);
        if (index > 0 && wordAt(before)) at = before;
        else return index < length ? std::pair{index, EditStep(story, index, 1)} : std::pair{index, index};
    }
    // The start > 0 test is needed because EditStep stays at 0 there; the forward loop ends by
    // itself, as wordAt is false at the story's length.
    int32_t start = at, end = at;
    while (start > 0 && wordAt(EditStep(story, start, -1))) start = EditStep(story, start, -1);
    while (wordAt(end)) end = EditStep(story, end, 1);
    return {start, end};
}

std::pair<int32_t, int32_t> TextEditing::ParagraphAt(const Story& story, int32_t index)
{
    int32_t start = 0, end = 0;
    // Clamped on the way in and out, so the result always lies within the text.
    story.ParagraphRange(std::clamp(index, 0, story.TextLength()), &start, &end);
    return {std::clamp(start, 0, story.TextLength()), std::clamp(end, 0, story.TextLength())};
}

bool TextEditing::PlaceCaret(const UIDRef& story, int32_t index) { return SelectFromAnchor(story, index, index); }

// The manager gets the ends in ascending order, which loses the direction; the anchor keeps it. A
// refused selection leaves anchor and typing group as they were.
bool TextEditing::SelectFromAnchor(const UIDRef& story, int32_t anchor, int32_t active)
{
    SelectionManager* m = SelectionManager::Get();
    if (!m || !m->SelectText(story, std::min(anchor, active), std::max(anchor, active))) return false;
    gEditAnchor = {story, anchor};
    EndTypingGroup();
    return true;
}

// For a range 3 to 8 the active end is 3 if the anchor is 8, else 8, also when the anchor is
// stale.
int32_t TextEditing::ActiveEnd()
{
    SelectionManager* m = EditManager();
    if (!m) return 0;
    if (gEditAnchor.story == m->TextStory() && gEditAnchor.index == m->TextEnd()) return m->TextStart();
    return m->TextEnd();
}

bool TextEditing::ExtendTo(int32_t active)
{
    SelectionManager* m = EditManager();
    if (!m) return false;
    const UIDRef story = m->TextStory();
    int32_t anchor = m->TextStart();
    // A selection that does not touch the stored anchor is extended from its start.
    if (gEditAnchor.story == story && (gEditAnchor.index == m->TextStart() || gEditAnchor.index == m->TextEnd()))
        anchor = gEditAnchor.index;
    return SelectFromAnchor(story, anchor, active);
}

bool TextEditing::SelectStory()
{
    SelectionManager* m = EditManager();
    Story* s = m ? EditStory(m->TextStory()) : nullptr;
    return s && SelectFromAnchor(m->TextStory(), 0, s->TextLength());
}

bool TextEditing::MoveCaret(CaretMove move, bool extend)
{
    SelectionManager* m = EditManager();
    Story* s = m ? EditStory(m->TextStory()) : nullptr;
    if (!s) return false;
    const UIDRef story = m->TextStory();
    const bool range = m->TextStart() < m->TextEnd();
    const bool back = move == CaretMove::kLeft || move == CaretMove::kUp;
    // Extending goes on from the active end; otherwise a range is left at the side of the
    // movement.
    int32_t from = extend ? ActiveEnd() : range ? (back ? m->TextStart() : m->TextEnd()) : m->TextStart();
    int32_t to = from;
    if (move == CaretMove::kLeft || move == CaretMove::kRight) {
        // Collapsing a range is the whole move: 3 to 8 with right gives a caret at 8, not 9. Up
        // and down still go a line from there.
        if (extend || !range) to = EditStep(*s, from, back ? -1 : 1);
    } else {
        to = LayoutHitTest::IndexOnLine(story.db, story.uid, from, back ? -1 : 1);
        if (to == from) to = back ? 0 : s->TextLength(); // no line above or below
    }
    if (extend) return ExtendTo(to);
    return PlaceCaret(story, to);
}

ErrorCode TextEditing::Type(const std::wstring& text)
{
    SelectionManager* m = EditManager();
    if (!m || text.empty()) return kSuccess;
    const UIDRef story = m->TextStory();
    Story* s = EditStory(story);
    Database* db = story.db;
    const int32_t start = m->TextStart(), end = m->TextEnd();
    const TypingGroup& g = gTypingGroup;
    // Worked out before the edit, which changes the serial and the undo steps. After a space
    // another space still joins, but any other character starts a new step.
    const bool join = start == end && g.db == db && g.serial == db->GetSerial() && g.story == story &&
                      g.caret == start && db->CountRedoSteps() == 0 && db->UndoStepAt(0) == g.step &&
                      !(g.afterSpace && !EditIsSpace(text.front()));
    const UndoStep* before = db->UndoStepAt(0);
    const int32_t lengthBefore = s->TextLength();
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName(kTypingStepName);
    const ErrorCode edit = start == end ? TextCmds::InsertText(story, start, text)
                                        : TextCmds::ReplaceText(story, start, end - start, text);
    seq->SetError(edit);
    const ErrorCode error = CmdUtils::EndCommandSequence(seq);
    EndTypingGroup();
    if (error != kSuccess) return error;
    // What processors let in: the story's growth plus what it replaced.
    const int32_t typed = std::max(0, EditStory(story)->TextLength() - lengthBefore + (end - start));
    const bool stepMade = db->UndoStepAt(0) != before;
    // The edit has already made its own step, which is now merged with the one before it.
    if (stepMade && join) static_cast<void>(db->JoinNewestUndoSteps());
    static_cast<void>(PlaceCaret(story, start + typed));
    // Recorded after the join and the caret move, since PlaceCaret clears the group and the join
    // may change the newest step.
    if (stepMade)
        gTypingGroup = {db, db->GetSerial(), story, start + typed, db->UndoStepAt(0), EditIsSpace(text.back())};
    return kSuccess;
}

namespace {

ErrorCode EditDelete(int32_t direction)
{
    SelectionManager* m = EditManager();
    if (!m) return kSuccess;
    const UIDRef story = m->TextStory();
    Story* s = EditStory(story);
    int32_t start = m->TextStart(), end = m->TextEnd();
    // A caret is widened by one code point; at the story's edge it stays empty and nothing is
    // deleted.
    if (start == end) {
        if (direction < 0) start = EditStep(*s, start, -1);
        else end = EditStep(*s, end, 1);
    }
    TextEditing::EndTypingGroup();
    if (start == end) return kSuccess;
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName(TextEditing::kTypingStepName);
    seq->SetError(TextCmds::DeleteText(story, start, end - start));
    if (const ErrorCode error = CmdUtils::EndCommandSequence(seq)) return error;
    static_cast<void>(TextEditing::PlaceCaret(story, std::min(start, EditStory(story)->TextLength())));
    return kSuccess;
}

} // namespace

ErrorCode TextEditing::DeleteBackward() { return EditDelete(-1); }
ErrorCode TextEditing::DeleteForward() { return EditDelete(1); }

std::wstring TextEditing::SelectedText()
{
    SelectionManager* m = EditManager();
    Story* s = m ? EditStory(m->TextStory()) : nullptr;
    return s ? s->WideText(m->TextStart(), m->TextEnd() - m->TextStart()) : std::wstring();
}

void TextEditing::EndTypingGroup() { gTypingGroup = TypingGroup(); }

} // namespace host

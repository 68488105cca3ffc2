// Editing text at the selection manager's text selection as a person does with the text
// tool: placing the caret, extending the selection from its anchor, typing, deleting and
// moving the caret. Every change goes through the host's text commands (so text
// processors, locks and command interceptors apply) and every selection through the
// selection manager (so its observers hear it as they hear a scripted one).
//
// Typing groups its undo steps as the host does: the characters typed one after another
// at the caret make one step per word (a word with the spaces after it), named "Typing";
// a click, a caret move, a deletion or any other step ends the group. Main thread only.
#pragma once

#include "core/HostIds.h"

#include <string>
#include <utility>

namespace host {

class Story;

namespace TextEditing {

// The name of the undo steps that typing makes.
inline constexpr const char* kTypingStepName = "Typing";

// The word around `index`: the run of letters, digits and joiners holding it (or ending at
// it); a character of no word alone; [index, index) past the text.
std::pair<int32_t, int32_t> WordAt(const Story& story, int32_t index);
// The paragraph around `index`, with its closing return.
std::pair<int32_t, int32_t> ParagraphAt(const Story& story, int32_t index);

// The caret at `index` of a story of the front document (the anchor there too).
[[nodiscard]] bool PlaceCaret(const UIDRef& story, int32_t index);
// Selects from `anchor` to `active` (either order; the anchor is kept for extending).
[[nodiscard]] bool SelectFromAnchor(const UIDRef& story, int32_t anchor, int32_t active);
// Extends the text selection from its anchor to `active`; false without a text selection.
[[nodiscard]] bool ExtendTo(int32_t active);
// The end of the text selection that moves when it is extended.
int32_t ActiveEnd();
// The whole story of the text selection.
[[nodiscard]] bool SelectStory();

enum class CaretMove { kLeft, kRight, kUp, kDown };
// Moves the caret (or with `extend` the active end) by a character or a line; a range
// collapses to its start (left, up) or end (right, down) without `extend`. False without
// a text selection.
[[nodiscard]] bool MoveCaret(CaretMove move, bool extend);

// Types `text` over the selected range or at the caret (one step per word, see above).
// kSuccess without a text selection changes nothing.
[[nodiscard]] ErrorCode Type(const std::wstring& text);
// Deletes the range, or the character before (Backspace) or after (Delete) the caret.
[[nodiscard]] ErrorCode DeleteBackward();
[[nodiscard]] ErrorCode DeleteForward();
// The selected text (empty for a caret or without a text selection).
std::wstring SelectedText();
// Ends the typing group: the next character typed starts a new undo step.
void EndTypingGroup();

} // namespace TextEditing

} // namespace host

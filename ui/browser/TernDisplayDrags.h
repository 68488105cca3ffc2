// The drag rules the kind displays share: a drag description offered only by a table
// with a selection, and the reordering drag that a list welcomes only from itself.
// Message thread only.
#pragma once
#include "TernItemDisplay.h"

class OvItemsList;

namespace terndisplay {

// `text` when `source` shows its table (view mode 0) and has a selected item (whose kind
// is `firstKind`, unless that is 0); otherwise empty, and the list offers no drag.
juce::String DragDescription(OvItemsList& source, const char* text, int32_t firstKind);
// The list of kind `kind` in view mode 0 whose table started the drag; null otherwise.
OvItemsList* SourceList(const juce::DragAndDropTarget::SourceDetails& details, int32_t kind);
// A drag described by `text` that started in `target`'s own table, of kind `kind`, whose
// list may reorder: the target's drop mark is switched on (between rows) and the answer
// is true; otherwise false and nothing changes.
bool WelcomesReorderDrag(const juce::DragAndDropTarget::SourceDetails& details, OvItemsList& target,
                         const char* text, int32_t kind);

} // namespace terndisplay

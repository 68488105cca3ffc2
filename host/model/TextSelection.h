// The text selection: a range (or a caret) in one story, with observers.
#pragma once

#include "model/Story.h"

namespace host {

// Protocol of selection changes; the change class is kTextSelectionChangedMsg.
constexpr InterfaceID IID_ITEXTSELECTION{0x7A50};
constexpr ClassID kTextSelectionChangedMsg{0x7A51};

class TextSelection {
public:
    static TextSelection& Get();

    // False when nothing is selected or the story went away.
    bool HasTextTarget() const;
    UIDRef GetStory() const;
    // [Start, End) of the selection, clamped to the story's text; equal for a caret.
    int32_t Start() const;
    int32_t End() const;
    bool IsCaret() const { return End() - Start() < 1; }
    std::wstring SelectedText() const;
    // The frames that show the selected text, in thread order.
    std::vector<UID> Frames() const;

    // Selects [start, end) of a story (a caret when equal); false for a bad range.
    bool Select(const UIDRef& story, int32_t start, int32_t end);
    void Deselect();
    // Moves the selection with an edit of its story: `delta` units at `pos` (negative: removed).
    void TextChanged(const UIDRef& story, int32_t pos, int32_t delta);

    Subject* GetSubject() { return &mSubject; }

private:
    TextSelection() : mSubject(nullptr) {}
    Story* Live() const;
    void Changed();
    Subject mSubject;
    UIDRef mStory;
    uint64_t mSerial = 0; // of mStory's database: a later one may reuse its address
    int32_t mStart = 0, mEnd = 0;
};

} // namespace host

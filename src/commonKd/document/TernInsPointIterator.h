// Walks the insertion-point markers of a text range, forwards or backwards, optionally
// wrapping once around the range. The position is a caret: Next looks at the characters
// from it on and leaves it after the marker found; Prev looks at the characters before it
// and leaves it before the marker found.
#pragma once
#include "document/ITernInsPointDataAttr.h"
#include "document/ITernTagUtils.h"
#include "core/InterfacePtr.h"
#include "model/TextRange.h"

#include <cstdint>
#include <map>

namespace host {
class Story;
}

class TernInsPointIterator {
public:
    // An invalid range gives no markers.
    explicit TernInsPointIterator(const host::TextRange& range);
    virtual ~TernInsPointIterator();
    TernInsPointIterator(const TernInsPointIterator&) = delete;
    TernInsPointIterator& operator=(const TernInsPointIterator&) = delete;

    // Moves to the next marker at or after the position; with `wrap`, the walk goes on
    // once from the range's start up to where it began. False when none was found.
    bool Next(bool wrap);
    // Moves to the previous marker before the position (the range's first character
    // included); with `wrap`, the walk goes on once from the range's end down to where it
    // began. False when none was found.
    bool Prev(bool wrap);

    // The current marker's position; -1 when there is none.
    int32_t GetPosition() const { return mMarker; }
    // Sets the walk's position (the current marker stays).
    void SetPosition(int32_t position) { mPosition = position; }
    // The current marker's value; 0 when there is none.
    int32_t GetValue() const;
    // Gives the current marker a new value. False without a current marker or when the
    // command fails.
    [[nodiscard]] bool SetValue(int32_t value);
    // Deletes the current marker's character; the walk goes on where it was, and there is
    // no current marker then. False without a current marker or when the command fails.
    [[nodiscard]] bool DeleteCurrent();

private:
    void Drop();
    // Drops the current marker and finds what a walk needs: the story and the tag
    // utilities; false when the range is invalid or either is missing.
    bool BeginWalk(host::Story*& story, host::InterfacePtr<ITernTagUtils>& utils);

    host::TextRange mRange;
    int32_t mPosition;
    int32_t mMarker = -1;
    host::InterfacePtr<ITernInsPointDataAttr> mValue;
};

// Renumbers the insertion points of the story shown by `frame`: every marker whose value
// is a key of `map` gets the mapped value. False when the frame shows no story or a
// marker could not be changed (the others are changed all the same).
[[nodiscard]] bool TernRemapInsPoints(const host::UIDRef& frame, const std::map<int32_t, int32_t>& map);

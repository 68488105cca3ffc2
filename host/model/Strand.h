// Attribute runs over a story's text.
#pragma once

#include "model/TextAttributes.h"

namespace host {

// One run of a strand: its length in UTF-16 units, the style applied and the local overrides.
struct TextRun {
    int32_t length = 0;
    UID style = kInvalidUID;
    AttributeSet attrs;
    bool SameFormat(const TextRun& o) const { return style == o.style && attrs == o.attrs; }
};

// Runs covering the whole text; neighbours of the same format are merged. Runs are found
// by position in logarithmic time (the start of every run is kept).
class Strand {
public:
    int32_t Total() const;
    const std::vector<TextRun>& Runs() const { return mRuns; }
    // The run at `pos` with the run's start.
    const TextRun* RunAt(int32_t pos, int32_t* runStart = nullptr) const;
    // The runs [first, last) that any edit of the text positions [from, to] (Insert, InsertRuns,
    // Erase, Edit) can change, remove or merge; the runs outside keep their order.
    std::pair<size_t, size_t> Window(int32_t from, int32_t to) const;
    // Replaces the runs [at, at + count) by `runs` and gives back the runs replaced in `runs`.
    void SwapRuns(size_t at, size_t count, std::vector<TextRun>& runs);
    // Grows the run that holds `pos` (or the one before it, at a run end) by `len`; with no
    // runs, makes one.
    void Insert(int32_t pos, int32_t len);
    // The run Insert(pos, ...) grows (the strand has runs).
    size_t GrowIndex(int32_t pos) const;
    // Swaps the length of run `at` with `length` (undoing or redoing an Insert).
    void SwapLength(size_t at, int32_t& length);
    // Inserts runs of their own format (copied text).
    void InsertRuns(int32_t pos, const std::vector<TextRun>& runs);
    void Erase(int32_t pos, int32_t len);
    // The runs over [pos, pos + len), cut at the ends.
    std::vector<TextRun> Slice(int32_t pos, int32_t len) const;
    // Calls `edit` on every run of [pos, pos + len) (split at the ends), then merges neighbours.
    template <class F>
    void Edit(int32_t pos, int32_t len, F edit)
    {
        if (len <= 0) return;
        size_t first = SplitAt(pos), last = SplitAt(pos + len);
        for (size_t k = first; k < last; ++k) edit(mRuns[k]);
        Coalesce(first, last);
    }
    void Reset(int32_t total, const TextRun& format);
    void Xfer(HostStream& s);

private:
    // The index of the run that RunAt finds.
    size_t IndexAt(int32_t pos) const;
    // Recomputes the starts of the runs from `first` on.
    void Reindex(size_t first);
    size_t SplitAt(int32_t pos);
    // Drops empty runs and merges neighbours of one format around runs [first, last).
    void Coalesce(size_t first, size_t last);
    std::vector<TextRun> mRuns;
    std::vector<int32_t> mStarts; // mStarts[k]: the start of mRuns[k]
};

} // namespace host

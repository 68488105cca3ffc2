#include "model/Strand.h"
#include "model/private/Persist.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace host {

int32_t Strand::Total() const { return mRuns.empty() ? 0 : mStarts.back() + mRuns.back().length; }

void Strand::Reindex(size_t first)
{
    mStarts.resize(mRuns.size());
    for (size_t k = first; k < mRuns.size(); ++k) mStarts[k] = k == 0 ? 0 : mStarts[k - 1] + mRuns[k - 1].length;
}

// The first run that ends after `pos` (empty runs never do), else the last run.
size_t Strand::IndexAt(int32_t pos) const
{
    size_t j = static_cast<size_t>(std::upper_bound(mStarts.begin(), mStarts.end(), pos) - mStarts.begin());
    return j == 0 ? 0 : j - 1;
}

const TextRun* Strand::RunAt(int32_t pos, int32_t* runStart) const
{
    if (mRuns.empty()) return nullptr;
    size_t k = IndexAt(pos);
    if (runStart) *runStart = mStarts[k];
    return &mRuns[k];
}

std::pair<size_t, size_t> Strand::Window(int32_t from, int32_t to) const
{
    if (mRuns.empty()) return {0, 0};
    // The runs holding from - 1 and to, one more on each side, and any empty runs next to them.
    size_t first = IndexAt(from - 1), last = IndexAt(to) + 1;
    if (first > 0) --first;
    while (first > 0 && mRuns[first].length == 0) --first;
    if (last < mRuns.size()) ++last;
    while (last < mRuns.size() && mRuns[last - 1].length == 0) ++last;
    return {first, last};
}

void Strand::SwapRuns(size_t at, size_t count, std::vector<TextRun>& runs)
{
    at = std::min(at, mRuns.size());
    count = std::min(count, mRuns.size() - at);
    auto begin = mRuns.begin() + static_cast<std::ptrdiff_t>(at);
    std::vector<TextRun> old(std::make_move_iterator(begin), std::make_move_iterator(begin + static_cast<std::ptrdiff_t>(count)));
    begin = mRuns.erase(begin, begin + static_cast<std::ptrdiff_t>(count));
    mRuns.insert(begin, std::make_move_iterator(runs.begin()), std::make_move_iterator(runs.end()));
    runs = std::move(old);
    Reindex(at);
}

void Strand::Insert(int32_t pos, int32_t len)
{
    if (len <= 0) return;
    if (mRuns.empty()) {
        mRuns.push_back({len, kInvalidUID, {}});
        Reindex(0);
        return;
    }
    size_t k = GrowIndex(pos);
    mRuns[k].length += len;
    Reindex(k + 1);
}

size_t Strand::GrowIndex(int32_t pos) const
{
    // At a run boundary the text joins the run before it; at 0 (or before) the first run.
    if (pos <= 0) return 0;
    if (pos > Total()) return mRuns.size() - 1;
    return static_cast<size_t>(std::lower_bound(mStarts.begin(), mStarts.end(), pos) - mStarts.begin()) - 1;
}

void Strand::SwapLength(size_t at, int32_t& length)
{
    if (at >= mRuns.size()) return;
    std::swap(mRuns[at].length, length);
    Reindex(at + 1);
}

void Strand::InsertRuns(int32_t pos, const std::vector<TextRun>& runs)
{
    size_t at = SplitAt(pos);
    mRuns.insert(mRuns.begin() + static_cast<std::ptrdiff_t>(at), runs.begin(), runs.end());
    Coalesce(at, at + runs.size());
}

void Strand::Erase(int32_t pos, int32_t len)
{
    if (len <= 0) return;
    size_t first = SplitAt(pos), last = SplitAt(pos + len);
    mRuns.erase(mRuns.begin() + static_cast<std::ptrdiff_t>(first), mRuns.begin() + static_cast<std::ptrdiff_t>(last));
    Coalesce(first, first);
}

std::vector<TextRun> Strand::Slice(int32_t pos, int32_t len) const
{
    std::vector<TextRun> out;
    if (mRuns.empty()) return out;
    for (size_t k = pos <= 0 ? 0 : IndexAt(pos); k < mRuns.size() && mStarts[k] < pos + len; ++k) {
        const TextRun& r = mRuns[k];
        int32_t a = std::max(pos, mStarts[k]), b = std::min(pos + len, mStarts[k] + r.length);
        if (a < b) {
            out.push_back(r);
            out.back().length = b - a;
        }
    }
    return out;
}

// The index of the run that starts at `pos` after splitting the run that holds it; the
// number of runs when `pos` is at or after the end.
size_t Strand::SplitAt(int32_t pos)
{
    size_t j = static_cast<size_t>(std::lower_bound(mStarts.begin(), mStarts.end(), pos) - mStarts.begin());
    if (j < mRuns.size() && mStarts[j] == pos) return j;
    if (j == 0) return 0; // before the first run: nothing to split
    size_t k = j - 1;
    if (pos >= mStarts[k] + mRuns[k].length) return mRuns.size();
    TextRun tail = mRuns[k];
    tail.length = mStarts[k] + mRuns[k].length - pos;
    mRuns[k].length = pos - mStarts[k];
    mRuns.insert(mRuns.begin() + static_cast<std::ptrdiff_t>(k + 1), std::move(tail));
    Reindex(k + 1);
    return k + 1;
}

void Strand::Coalesce(size_t first, size_t last)
{
    // Only runs in [first - 1, last + 1) can have changed or met a neighbour of their format.
    size_t lo = first > 0 ? first - 1 : 0;
    size_t hi = std::min(last + 1, mRuns.size());
    size_t out = lo;
    for (size_t r = lo; r < hi; ++r) {
        if (mRuns[r].length <= 0) continue;
        if (out > lo && mRuns[out - 1].SameFormat(mRuns[r])) {
            mRuns[out - 1].length += mRuns[r].length;
            continue;
        }
        if (out != r) mRuns[out] = std::move(mRuns[r]);
        ++out;
    }
    mRuns.erase(mRuns.begin() + static_cast<std::ptrdiff_t>(out), mRuns.begin() + static_cast<std::ptrdiff_t>(hi));
    Reindex(lo); // also after changes made before Coalesce from `first` on
}

void Strand::Reset(int32_t total, const TextRun& format)
{
    mRuns.clear();
    mRuns.push_back(format);
    mRuns.back().length = total;
    Reindex(0);
}

void Strand::Xfer(HostStream& s)
{
    XferVector(s, mRuns, [&s](TextRun& r) {
        s.XferInt(r.length);
        s.XferInt(r.style);
        XferAttributeSet(s, r.attrs);
    });
    if (s.IsReading()) Reindex(0);
}

} // namespace host

#include "model/Strand.h"
#include "model/private/Persist.h"

#include <algorithm>

namespace host {

int32_t Strand::Total() const
{
    int32_t t = 0;
    for (const auto& r : mRuns) t += r.length;
    return t;
}

const TextRun* Strand::RunAt(int32_t pos, int32_t* runStart) const
{
    int32_t start = 0;
    for (const auto& r : mRuns) {
        if (pos < start + r.length) {
            if (runStart) *runStart = start;
            return &r;
        }
        start += r.length;
    }
    if (!mRuns.empty()) {
        if (runStart) *runStart = start - mRuns.back().length;
        return &mRuns.back();
    }
    return nullptr;
}

void Strand::Insert(int32_t pos, int32_t len)
{
    if (len <= 0) return;
    if (mRuns.empty()) {
        mRuns.push_back({len, kInvalidUID, {}});
        return;
    }
    int32_t start = 0;
    for (auto& r : mRuns) {
        // At a run boundary the text joins the run before it.
        if (pos <= start + r.length && (pos > start || start == 0)) {
            r.length += len;
            return;
        }
        start += r.length;
    }
    mRuns.back().length += len;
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
    int32_t start = 0;
    for (const auto& r : mRuns) {
        int32_t a = std::max(pos, start), b = std::min(pos + len, start + r.length);
        if (a < b) {
            out.push_back(r);
            out.back().length = b - a;
        }
        start += r.length;
    }
    return out;
}

size_t Strand::SplitAt(int32_t pos)
{
    int32_t start = 0;
    for (size_t k = 0; k < mRuns.size(); ++k) {
        if (pos == start) return k;
        if (pos < start + mRuns[k].length) {
            TextRun tail = mRuns[k];
            tail.length = start + mRuns[k].length - pos;
            mRuns[k].length = pos - start;
            mRuns.insert(mRuns.begin() + static_cast<std::ptrdiff_t>(k + 1), std::move(tail));
            return k + 1;
        }
        start += mRuns[k].length;
    }
    return mRuns.size();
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
}

void Strand::Reset(int32_t total, const TextRun& format)
{
    mRuns.clear();
    mRuns.push_back(format);
    mRuns.back().length = total;
}

void Strand::Xfer(HostStream& s)
{
    XferVector(s, mRuns, [&s](TextRun& r) {
        s.XferInt(r.length);
        s.XferInt(r.style);
        XferAttributeSet(s, r.attrs);
    });
}

} // namespace host

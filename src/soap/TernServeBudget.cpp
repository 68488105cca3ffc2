/*
 * Keeps a bounded byte count with atomic compare-and-exchange loops instead of a lock.
 */
#include "TernServeBudget.h"

bool TernServeBudget::Take(uint64_t bytes)
{
    uint64_t held = mHeld.load();
    do {
        // The first test keeps mBound - bytes from wrapping; comparing held + bytes instead could
        // overflow.
        if (bytes > mBound || held > mBound - bytes) return false;
    } while (!mHeld.compare_exchange_weak(held, held + bytes));
    const uint64_t now = held + bytes;
    uint64_t peak = mPeak.load();
    while (now > peak && !mPeak.compare_exchange_weak(peak, now)) {
    }
    return true;
}

void TernServeBudget::Give(uint64_t bytes) { mHeld.fetch_sub(bytes); }

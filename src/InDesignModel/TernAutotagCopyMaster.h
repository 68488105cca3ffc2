// Gives a spread made from another one (the host's spread duplication) copies of the
// source spread's autotag regions: the observer names the source before the command runs
// and the new spread when it is done. Main thread only.
#pragma once

#include "core/HostIds.h"

class TernAutotagCopyMaster {
public:
    TernAutotagCopyMaster() = default;
    virtual ~TernAutotagCopyMaster() = default;

    void SetSource(const host::UIDRef& spread) { mSource = spread; }
    const host::UIDRef& GetSource() const { return mSource; }
    // Appends a copy of every region of the source's layer, bound to `target`, to the
    // target's layer, saves it and forgets the source. Nothing is copied when either
    // spread has no layer (the source is forgotten all the same).
    void CopyTo(const host::UIDRef& target);

private:
    host::UIDRef mSource;
};

// Copying the autotag regions of master pages onto the pages based on them (with the
// host's action that overrides all master page items, 0x1814).
#pragma once
#include "core/HostIds.h"

// For each page of `pages`: the regions of its master spread's layer lying on its master
// page (more than half of their area) whose ids the page's record does not hold yet are
// copied into the layer of the page's spread, moved by the difference of the two pages'
// top-left corners (both in their spreads' coordinates); the page's record takes the ids
// and the layer is saved. A region is thus copied once per page. Answers the number of
// regions copied.
int TernCopyMasterRegions(const host::UIDList& pages);

// The selection observer's calls to the template-box and tool-info palettes only: every
// other target it calls does nothing.
#pragma once

#include "COvLxSelectionObserver.h"

namespace terntest {

struct InspectorTargets : COvLxSelectionObserver::Targets {
    void RefreshAutotagPalette() override {}
    void RefreshContentPalette() override {}
    void CheckDocumentUser(const host::UIDRef&) override {}
    void SetContentTagInfo(const COvLxSelectionObserver::TagInfo&) override {}
    void MathSelectionChanged(ILxItemSuite*) override {}
};

} // namespace terntest

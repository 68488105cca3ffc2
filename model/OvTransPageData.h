// Transient per-page flags on pages (false when made, never saved).
#pragma once
#include "document/IOvTransPageData.h"

// Remembers three independent facts about a page while it is in memory. Setting a flag does none
// of the work it speaks of, and no setter calls PreDirty, so the host is not told.
class OvTransPageData : public host::CPMUnknown<IOvTransPageData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetTemplateTagsApplied(bool on) override { mTemplateTags = on; }
    bool GetTemplateTagsApplied() const override { return mTemplateTags; }
    void SetTemplateApplied(bool on) override { mTemplate = on; }
    bool GetTemplateApplied() const override { return mTemplate; }
    void SetAdsPlaced(bool on) override { mAds = on; }
    bool GetAdsPlaced() const override { return mAds; }

private:
    bool mTemplateTags = false;
    bool mTemplate = false;
    bool mAds = false;
};

// Transient per-page flags; never saved.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

// On/off flags of a page, each a setter and getter pair. The functions are virtual, so callers and
// implementation must be built with the same declaration order.
class IOvTransPageData : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_IOVTRANSPAGEDATA;

    virtual void SetTemplateTagsApplied(bool on) = 0;
    virtual bool GetTemplateTagsApplied() const = 0;
    virtual void SetTemplateApplied(bool on) = 0;
    virtual bool GetTemplateApplied() const = 0;
    virtual void SetAdsPlaced(bool on) = 0;
    virtual bool GetAdsPlaced() const = 0;
};

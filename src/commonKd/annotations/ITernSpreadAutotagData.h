// TernCore's holder of a spread's (or master spread's) autotag layer, loaded from the
// spread's block when the holder is made. Not saved itself: the layer's Save stores it.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

class TernAutotagLayer;

class ITernSpreadAutotagData : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNSPREADAUTOTAGDATA;

    // The spread's layer, owned by the holder.
    virtual TernAutotagLayer* GetLayer() = 0;
};

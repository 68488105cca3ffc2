// TernCore's holder of a spread's annotation layer, saved with the document.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

class OvAnnotLayer;

class IOvAnnotDataPersist : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_IOVANNOTDATAPERSIST;

    // The spread's layer, owned by the holder.
    virtual OvAnnotLayer* GetLayer() = 0;
    // Called before the layer's stored data changes: the spread's data is saved.
    virtual void Dirty() = 0;
};

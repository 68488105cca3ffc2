// The data-exchange handler of the DAM flavour (0x4D46); its boss also carries the
// dragged binary id (OvDAMScrapData).
#pragma once
#include "DamIDs.h"

#include "ui/DragDropDataExchange.h"

class OvDAMDEHandler : public host::CDataExchangeHandlerFor {
public:
    using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
    host::PMFlavor GetFlavor() const override { return tern::kDAMFlavor; }
};

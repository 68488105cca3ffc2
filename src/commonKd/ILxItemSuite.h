// TernCore's layout-selection suite on the selection manager: the selected page items,
// the report that an item changed, and the box tag of the selection.
#pragma once
#include "LxTagCajaInfo.h"
#include "TernIDs.h"
#include "core/HostIds.h"
#include "core/InterfacePtr.h"

class ILxItemSuite : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ILXITEMSUITE;

    // True when there are selected page items to read.
    virtual bool CanGetSelectedItems() const = 0;
    // Appends the selected page items.
    virtual void GetSelectedItems(host::UIDList& out) const = 0;
    // Told that an item's system data changed.
    virtual void ItemChanged(const host::UIDRef& item) = 0;
    // The box tag information of the layout selection.
    virtual void GetTagCajaInfo(LxTagCajaInfo& out) const = 0;
};

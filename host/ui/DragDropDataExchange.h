// Data-exchange handlers: the data of one flavour while it is dragged. Plug-ins define a
// class with IDataExchangeHandler (usually derived from CDataExchangeHandlerFor) plus the
// interfaces that hold their data; the drag-drop controller makes one object of that
// class per drag and flavour, which both the source (to store the data) and, after
// InternalizeDrag, the target (to read it) ask for those interfaces.
#pragma once

#include "core/ObjectModel.h"
#include "ui/DragDropTypes.h"

namespace host {

class IDataExchangeHandler : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDATAEXCHANGEHANDLER;
    // The flavour whose data the handler holds.
    virtual PMFlavor GetFlavor() const = 0;
    // Whether the handler holds data that a target can take.
    virtual bool CanProvideData() const = 0;
    // Forgets the data (at the start of a drag that reuses the handler).
    virtual void Clear() = 0;
};

// Base of plug-in handlers: holds data whenever asked, clears nothing.
class CDataExchangeHandlerFor : public CPMUnknown<IDataExchangeHandler> {
public:
    using CPMUnknown::CPMUnknown;
    bool CanProvideData() const override { return true; }
    void Clear() override {}
};

} // namespace host

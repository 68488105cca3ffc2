// The receiving side of a drag: what it would land on (a page item of a layout view, or
// the view's empty area), what the drag offers (DataObjectIterator), and the flavour
// helpers plug-ins supply for the layout's drop targets: every class of a plug-in that
// carries IDragDropTargetFlavorHelper is asked, in registration order, and the first one
// that accepts takes the drop.
#pragma once

#include "core/Geometry.h"
#include "core/ObjectModel.h"
#include "ui/DragDropTypes.h"

#include <vector>

namespace host {

class IDragDropController;
class IDragDropSource;
class LayoutView;

class IDragDropTarget {
public:
    // The target in `view` at `window` (the view's window coordinates): the top-most
    // visible page item whose bounds hold the point (children of groups before their
    // group), or the view's area (a null target reference) when none does.
    static IDragDropTarget At(LayoutView& view, PMPoint window);

    // The page item the drop lands on; a null reference for no item.
    UIDRef GetTargetRef() const { return mTarget; }
    LayoutView* GetLayoutView() const { return mView; }
    // Where the drop lands on the pasteboard.
    PMPoint GetPasteboardPoint() const { return mPoint; }

private:
    LayoutView* mView = nullptr;
    UIDRef mTarget;
    PMPoint mPoint;
};

// The flavours the dragged items promise.
class DataObjectIterator {
public:
    explicit DataObjectIterator(std::vector<PMFlavor> flavors) : mFlavors(std::move(flavors)) {}
    DragDrop::DataExchangeResponse DataExists(PMFlavor flavor) const;

private:
    std::vector<PMFlavor> mFlavors;
};

class IDragDropTargetFlavorHelper : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDRAGDROPTARGETFLAVORHELPER;
    // Whether the target would take what is dragged, and what a drop would do.
    virtual DragDrop::TargetResponse CouldAcceptTypes(const IDragDropTarget* target, DataObjectIterator* iterator,
                                                      const IDragDropSource* source,
                                                      const IDragDropController* controller) const = 0;
    // Runs a drag-drop command (kDropCommand: the drop) on the target; kSuccess or an error.
    virtual ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                             DragDrop::DragDropCommand command) = 0;
};

// Base of plug-in flavour helpers: accepts nothing.
class CDragDropTargetFlavorHelper : public CPMUnknown<IDragDropTargetFlavorHelper> {
public:
    using CPMUnknown::CPMUnknown;
    DragDrop::TargetResponse CouldAcceptTypes(const IDragDropTarget*, DataObjectIterator*, const IDragDropSource*,
                                              const IDragDropController*) const override
    {
        return DragDrop::kWontAcceptTargetResponse;
    }
    ErrorCode ProcessDragDropCommand(IDragDropTarget*, IDragDropController*, DragDrop::DragDropCommand) override
    {
        return kFailure;
    }
};

} // namespace host

// The drag source of a view: interface 0x7502 on a (palette) view's object. The host asks
// it whether a press starts a drag, lets it put the dragged data into the controller,
// and asks it for the outline the drag shows.
#pragma once

#include "core/Geometry.h"
#include "core/ObjectModel.h"
#include "ui/DragDropTypes.h"

#include <vector>

namespace host {

class Database;
class IDragDropController;

// The press that may start a drag: where, in the coordinates of the source view's window
// and on the screen (global), and the modifier keys held.
struct DragMouseEvent {
    enum Modifier : uint32_t { kShift = 1, kOption = 2, kCommand = 4 };
    PMPoint where;
    PMPoint global;
    uint32_t modifiers = 0;
};

// The outline a drag shows: rectangles in the source's window coordinates; empty: none.
using DragRegion = std::vector<PMRect>;

class IDragDropSource : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDRAGDROPSOURCE;
    // Whether a drag starts from the view for this press.
    virtual bool WillDrag(const DragMouseEvent& event) const = 0;
    // Puts the dragged data into `controller`; false: no drag after all.
    virtual bool DoAddDragContent(IDragDropController* controller) = 0;
    // The outline the drag shows.
    virtual DragRegion DoMakeDragOutlineRegion() const = 0;
    // The cursor during the drag (0: the host's).
    virtual int32_t GetDragCursor() const = 0;
    // After a drop or an abort (kDragEndCommand); kSuccess when handled.
    virtual ErrorCode ProcessDragDropCommand(IDragDropController* controller, DragDrop::DragDropCommand command) = 0;
    // The document the dragged data comes from; null for palettes.
    virtual Database* GetSourceDataBase() const = 0;
};

// Base of plug-in drag sources: starts no drag, adds nothing, outlines the view's
// bounding box, keeps the host's cursor, does nothing at the end of a drag.
class CDragDropSource : public CPMUnknown<IDragDropSource> {
public:
    using CPMUnknown::CPMUnknown;
    bool WillDrag(const DragMouseEvent&) const override { return false; }
    bool DoAddDragContent(IDragDropController*) override { return false; }
    DragRegion DoMakeDragOutlineRegion() const override;
    int32_t GetDragCursor() const override { return 0; }
    ErrorCode ProcessDragDropCommand(IDragDropController*, DragDrop::DragDropCommand) override { return kSuccess; }
    Database* GetSourceDataBase() const override { return nullptr; }
};

} // namespace host

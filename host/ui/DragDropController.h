// The host's drag-drop controller: runs one drag at a time from a view's drag source to a
// drop target, carrying the data in data-exchange handlers by flavour.
//
// A drag: StartDrag asks the source view's drag source (IDragDropSource, on the view's
// object) whether the press starts a drag (not when a suppressed-UI service disables drag
// and drop for the view), lets it add its content (handlers, drag items, promised
// flavours; nothing promised: no drag) and takes its outline. DragOver asks the flavour
// helpers (DragDropTarget.h) in order; the first that accepts is the drag's target helper.
// Drop gives the drop to that helper (kDropCommand), then ends the drag: the source gets
// kDragEndCommand and every handler goes. Abort ends the drag without a drop.
//
// Scripts, automation and tests drive it through these calls. Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/HostIds.h"
#include "core/ObjectModel.h"
#include "ui/DragDropDataExchange.h"
#include "ui/DragDropSource.h"
#include "ui/DragDropTarget.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host {

// What sources and flavour helpers call during a drag.
class IDragDropController {
public:
    using DragItemRef = int32_t;

    // The drag's handler of `flavor`, made at the first call of a drag from the plug-in
    // class whose handler answers that flavour; a reference for the caller. Null when no
    // class handles the flavour or no drag runs.
    [[nodiscard]] virtual IDataExchangeHandler* QueryHandler(PMFlavor flavor) = 0;
    // The handler whose data the source gives.
    virtual void SetSourceHandler(IDataExchangeHandler* handler) = 0;
    // A dragged item (`index` numbers the source's items); its reference.
    virtual DragItemRef NewDragItem(int32_t index) = 0;
    // Promises `flavor` on a dragged item; false for an unknown item.
    virtual bool AddDragItemFlavor(DragItemRef item, PMFlavor flavor, PMFlavorFlags flags = 0) = 0;
    virtual int32_t CountDragItems() const = 0;

    // Target side: makes the dropped data of `flavor` the target handler's (in this
    // process: the source handler of that flavour). `externalFlavor` (0: none) is a
    // platform flavour to convert from; none is known. kSuccess or kFailure.
    [[nodiscard]] virtual ErrorCode InternalizeDrag(PMFlavor flavor, PMFlavor externalFlavor) = 0;
    // The handler of the internalised data, with a reference; null before InternalizeDrag.
    [[nodiscard]] virtual IDataExchangeHandler* QueryTargetHandler() const = 0;

protected:
    ~IDragDropController() = default;
};

class DragDropController final : public IDragDropController {
public:
    DragDropController();
    ~DragDropController(); // aborts a running drag
    DragDropController(const DragDropController&) = delete;
    DragDropController& operator=(const DragDropController&) = delete;

    // The controller of this process (the one made last); null when none.
    static DragDropController* Get();

    // Starts a drag from the view object `sourceView`. False, with nothing left over, when
    // a drag runs already, the view has no drag source, drag and drop is suppressed for
    // it, its source declines the press or promises nothing.
    [[nodiscard]] bool StartDrag(HostObject* sourceView, const DragMouseEvent& event);
    bool IsDragging() const { return static_cast<bool>(mSource); }
    // The drag's outline (from the source); empty when no drag runs.
    const DragRegion& Outline() const { return mOutline; }
    // The answer for `target`; won't-accept when no drag runs or no helper accepts; a
    // refusal carries the first reason a helper gave, else a general one.
    DragDrop::TargetResponse DragOver(const IDragDropTarget& target);
    // Drops on `target` and ends the drag: the accepting helper's result, kFailure when
    // no drag runs or nothing accepts (then `refusal`, when given, gets the reason).
    [[nodiscard]] ErrorCode Drop(const IDragDropTarget& target, std::wstring* refusal = nullptr);
    // Ends a drag without a drop.
    void Abort();

    // One drag from press to drop: from the view `sourceView` at `from` (its window's
    // coordinates) onto `view` at `to` (the view's window coordinates). kFailure when the
    // drag does not start or the target refuses.
    [[nodiscard]] ErrorCode RunDrag(HostObject* sourceView, PMPoint from, LayoutView& view, PMPoint to);

    // The steps of the drags so far, one line each ("start <widget>", "refused: ...",
    // "over <uid> accept|refuse", "drop <uid> <error>", "abort"), for scripts and tests.
    const std::vector<std::string>& Log() const { return mLog; }
    void ClearLog() { mLog.clear(); }

    // IDragDropController
    [[nodiscard]] IDataExchangeHandler* QueryHandler(PMFlavor flavor) override;
    void SetSourceHandler(IDataExchangeHandler* handler) override;
    DragItemRef NewDragItem(int32_t index) override;
    bool AddDragItemFlavor(DragItemRef item, PMFlavor flavor, PMFlavorFlags flags) override;
    int32_t CountDragItems() const override { return static_cast<int32_t>(mItems.size()); }
    [[nodiscard]] ErrorCode InternalizeDrag(PMFlavor flavor, PMFlavor externalFlavor) override;
    [[nodiscard]] IDataExchangeHandler* QueryTargetHandler() const override;

private:
    struct Item {
        int32_t index;
        std::vector<std::pair<PMFlavor, PMFlavorFlags>> flavors;
    };
    std::vector<PMFlavor> Promised() const;
    void End(); // source's end command, then everything of the drag goes

    ObjRef<HostObject> mSource;                      // the source view's object while dragging
    std::map<PMFlavor, ObjRef<HostObject>> mHandlers; // the drag's handler objects
    PMFlavor mSourceFlavor = 0;
    std::vector<Item> mItems;
    DragRegion mOutline;
    ObjRef<HostObject> mHelper; // the helper that accepted the last DragOver
    PMFlavor mInternalized = 0;
    bool mHasTarget = false;
    std::vector<std::string> mLog;
};

} // namespace host

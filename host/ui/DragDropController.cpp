/*
 * Runs one drag at a time from a source view to a target, all within this process. StartDrag has
 * the source promise flavors by calling back into the controller, DragOver picks the helper that
 * accepts them, and Drop has that helper process the command. During that command InternalizeDrag
 * opens the source's data to QueryTargetHandler. The items, handlers and flavors these steps share
 * last until End clears them.
 */
#include "ui/DragDropController.h"

#include "ui/ControlView.h"
#include "ui/LayoutView.h"
#include "ui/SuppressedUIServices.h"

#include <cstdio>
#include <utility>

namespace host {

namespace {
DragDropController* gDragDropController = nullptr;

// A refusal no helper explains.
const wchar_t* const kNothingTakesIt = L"Nothing here takes what you drag.";

std::string DragHex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

std::string DragTargetName(const IDragDropTarget& t) { return t.GetTargetRef().IsNull() ? "view" : std::to_string(t.GetTargetRef().uid); }
} // namespace

DragDropController::DragDropController() { gDragDropController = this; }

DragDropController::~DragDropController()
{
    Abort();
    // A controller constructed later has taken the pointer over, and its entry must stay.
    if (gDragDropController == this) gDragDropController = nullptr;
}

DragDropController* DragDropController::Get() { return gDragDropController; }

bool DragDropController::StartDrag(HostObject* sourceView, const DragMouseEvent& event)
{
    if (IsDragging()) {
        mLog.push_back("refused: a drag runs");
        return false;
    }
    InterfacePtr<IDragDropSource> source = QueryAs<IDragDropSource>(sourceView);
    InterfacePtr<IControlView> view = QueryAs<IControlView>(sourceView);
    const std::string name = view ? DragHex(view->GetWidgetID().Get()) : "?";
    if (!source) {
        mLog.push_back("refused " + name + ": no drag source");
        return false;
    }
    if (SuppressedUIServices().IsDragDropDisabled(view ? static_cast<IPMUnknown*>(view.get()) : source.get())) {
        mLog.push_back("refused " + name + ": suppressed");
        return false;
    }
    if (!source->WillDrag(event)) {
        mLog.push_back("refused " + name + ": will not drag");
        return false;
    }
    // Kept before content is added, because NewDragItem and QueryHandler, which the source can
    // call back, give nothing unless a drag runs.
    mSource = ObjRef<HostObject>::Keep(sourceView);
    // A source that reports success but promises no flavor is refused too; End then discards
    // whatever items and handlers it had added.
    if (!source->DoAddDragContent(this) || Promised().empty()) {
        mLog.push_back("refused " + name + ": no content");
        mSource = ObjRef<HostObject>(); // never started: the source gets no end
        End();
        return false;
    }
    mOutline = source->DoMakeDragOutlineRegion();
    mLog.push_back("start " + name);
    return true;
}

DragDrop::TargetResponse DragDropController::DragOver(const IDragDropTarget& target)
{
    // Forgets the helper of the previous target, so that a refusal here leaves none behind.
    mHelper = ObjRef<HostObject>();
    if (!IsDragging()) return DragDrop::kWontAcceptTargetResponse;
    InterfacePtr<IDragDropSource> source = QueryAs<IDragDropSource>(mSource.get());
    ObjectModel& om = GetObjectModel();
    DragDrop::TargetResponse response = DragDrop::kWontAcceptTargetResponse;
    for (ClassID cls : om.ClassesWith(IID_IDRAGDROPTARGETFLAVORHELPER)) {
        ObjRef<HostObject> helperBoss = om.CreateObject(cls);
        InterfacePtr<IDragDropTargetFlavorHelper> helper = QueryAs<IDragDropTargetFlavorHelper>(helperBoss.get());
        if (!helper) continue;
        DataObjectIterator iterator(Promised());
        DragDrop::TargetResponse r = helper->CouldAcceptTypes(&target, &iterator, source.get(), this);
        // The first accepting helper in ClassesWith order wins and later ones are not asked. Its
        // answer replaces any refusal reason gathered before.
        if (r.Accepts()) {
            response = std::move(r);
            response.reason.clear();
            mHelper = helperBoss;
            break;
        }
        // The first helper that says why it refuses speaks for the refusal.
        if (response.reason.empty()) response.reason = std::move(r.reason);
    }
    if (!response.Accepts() && response.reason.empty()) response.reason = kNothingTakesIt;
    mLog.push_back("over " + DragTargetName(target) + (response.Accepts() ? " accept" : " refuse"));
    return response;
}

ErrorCode DragDropController::Drop(const IDragDropTarget& target, std::wstring* refusal)
{
    if (!IsDragging()) return kFailure;
    ErrorCode error = kFailure;
    // Asks the helpers afresh, so a drop needs no earlier DragOver; on acceptance this sets
    // mHelper.
    DragDrop::TargetResponse response = DragOver(target);
    if (!response.Accepts() && refusal) *refusal = response.reason;
    if (response.Accepts()) {
        // A separate reference keeps the helper alive during the command, even if a nested
        // DragOver resets mHelper.
        ObjRef<HostObject> helperBoss = mHelper;
        InterfacePtr<IDragDropTargetFlavorHelper> helper = QueryAs<IDragDropTargetFlavorHelper>(helperBoss.get());
        IDragDropTarget t = target;
        // InternalizeDrag refuses until this is set, so data can be taken only during a drop, not
        // while the drag is merely over a target.
        mHasTarget = true;
        error = helper->ProcessDragDropCommand(&t, this, DragDrop::kDropCommand);
    }
    mLog.push_back("drop " + DragTargetName(target) + " " + std::to_string(error));
    // A refused or failed drop ends the drag as well, so RunDrag needs no Abort.
    End();
    return error;
}

void DragDropController::Abort()
{
    if (!IsDragging()) return;
    mLog.push_back("abort");
    End();
}

ErrorCode DragDropController::RunDrag(HostObject* sourceView, PMPoint from, LayoutView& view, PMPoint to)
{
    DragMouseEvent event;
    event.where = from;
    event.global = from;
    if (!StartDrag(sourceView, event)) return kFailure;
    const IDragDropTarget target = IDragDropTarget::At(view, to);
    return Drop(target);
}

void DragDropController::End()
{
    // The source hears of the end while items and handlers are still in place. Its result is
    // ignored: the state is cleared regardless.
    if (InterfacePtr<IDragDropSource> source = QueryAs<IDragDropSource>(mSource.get()))
        static_cast<void>(source->ProcessDragDropCommand(this, DragDrop::kDragEndCommand));
    mSource = ObjRef<HostObject>();
    mHandlers.clear();
    mSourceFlavor = 0;
    mItems.clear();
    mOutline.clear();
    mHelper = ObjRef<HostObject>();
    mInternalized = 0;
    mHasTarget = false;
}

std::vector<PMFlavor> DragDropController::Promised() const
{
    std::vector<PMFlavor> out;
    // Flattens the items in order and keeps duplicates: two items that each promise flavor A give
    // A, A.
    for (const Item& item : mItems)
        for (const auto& f : item.flavors) out.push_back(f.first);
    return out;
}

IDataExchangeHandler* DragDropController::QueryHandler(PMFlavor flavor)
{
    if (!IsDragging()) return nullptr;
    auto it = mHandlers.find(flavor);
    // There is one handler object per flavor and drag. The first call creates and clears it; later
    // calls return the same object uncleared, so data already put in it survives.
    if (it == mHandlers.end()) {
        ObjectModel& om = GetObjectModel();
        for (ClassID cls : om.ClassesWith(IID_IDATAEXCHANGEHANDLER)) {
            ObjRef<HostObject> boss = om.CreateObject(cls);
            InterfacePtr<IDataExchangeHandler> handler = QueryAs<IDataExchangeHandler>(boss.get());
            if (handler && handler->GetFlavor() == flavor) {
                handler->Clear();
                it = mHandlers.emplace(flavor, boss).first;
                break;
            }
        }
        if (it == mHandlers.end()) return nullptr;
    }
    return static_cast<IDataExchangeHandler*>(it->second->QueryInterface(IID_IDATAEXCHANGEHANDLER));
}

void DragDropController::SetSourceHandler(IDataExchangeHandler* handler)
{
    // Only a handler of this drag can give its data.
    if (!handler) return;
    auto it = mHandlers.find(handler->GetFlavor());
    // Comparing the object as well as the flavor rejects a handler made elsewhere for the same
    // flavor. A later valid call replaces the earlier choice.
    if (it != mHandlers.end() && it->second.get() == handler->GetBoss()) mSourceFlavor = handler->GetFlavor();
}

IDragDropController::DragItemRef DragDropController::NewDragItem(int32_t index)
{
    if (!IsDragging()) return 0;
    mItems.push_back({index, {}});
    // The reference is the count after adding, so the first item is 1 and 0 stays free to mean
    // failure; AddDragItemFlavor maps reference 2 back to mItems[1].
    return static_cast<DragItemRef>(mItems.size());
}

bool DragDropController::AddDragItemFlavor(DragItemRef item, PMFlavor flavor, PMFlavorFlags flags)
{
    if (item < 1 || item > CountDragItems()) return false;
    mItems[static_cast<size_t>(item - 1)].flavors.emplace_back(flavor, flags);
    return true;
}

ErrorCode DragDropController::InternalizeDrag(PMFlavor flavor, PMFlavor externalFlavor)
{
    // Drops come from this process's drags only: there is no platform data to convert.
    if (!mHasTarget || externalFlavor != 0) return kFailure;
    DataObjectIterator promised(Promised());
    // A promise is not enough: the source must also have named its handler for this flavor through
    // SetSourceHandler.
    if (promised.DataExists(flavor) != DragDrop::kCanProvide || mSourceFlavor != flavor) return kFailure;
    InterfacePtr<IDataExchangeHandler> handler = QueryAs<IDataExchangeHandler>(mHandlers[flavor].get());
    if (!handler || !handler->CanProvideData()) return kFailure;
    mInternalized = flavor;
    return kSuccess;
}

IDataExchangeHandler* DragDropController::QueryTargetHandler() const
{
    // Null until InternalizeDrag has succeeded in this drag, and again after End.
    if (mInternalized == 0) return nullptr;
    auto it = mHandlers.find(mInternalized);
    return it == mHandlers.end() ? nullptr
                                 : static_cast<IDataExchangeHandler*>(it->second->QueryInterface(IID_IDATAEXCHANGEHANDLER));
}

} // namespace host

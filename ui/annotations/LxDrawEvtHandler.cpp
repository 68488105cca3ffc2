/*
 * Paints the page frames and overlay layers on top of the layout view's own drawing. Register
 * signs up for the whole message table, but HandleEvent acts only at the end of a page or a spread
 * and passes the event on in either case. It checks the output kind and the session preferences
 * once, then calls the drawing methods, which look up their own data and leave the port's state as
 * they found it. The master regions are cached in the handler until Unregister.
 */
#include "LxDrawEvtHandler.h"

#include "OvDrawIDs.h"
#include "OvImplementationFactory.h"
#include "annotations/IOvAnnotDataPersist.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvDrawContext.h"
#include "annotations/OvDrawContextHostImpl.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagShape.h"
#include "core/Database.h"
#include "core/InterfacePtr.h"
#include "document/IOvLxPreferences.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "model/Layout.h"
#include "ui/GraphicsPort.h"

OV_REGISTER_IMPLEMENTATION(LxDrawEvtHandler, host::IDrwEvtHandler, tern::kLxDrawEvtHandlerImpl);

namespace {

// A drawing context on the event's port.
class PortContext {
public:
    explicit PortContext(host::GraphicsPort* port)
    {
        // A new OvDrawContext has no port of this event yet. The port can be set only on the host
        // implementation, hence the cast; with another implementation the context is left as it
        // was built.
        if (auto* implement = dynamic_cast<OvDrawContextHostImpl*>(mContext.GetImplement()))
            implement->SetPort(port);
    }
    OvDrawContext& Get() { return mContext; }

private:
    OvDrawContext mContext;
};

// The port's state saved for the scope.
class SavedState {
public:
    explicit SavedState(host::GraphicsPort& port) : mPort(port) { mPort.Save(); }
    ~SavedState() { mPort.Restore(); }
    // A copy would restore the port a second time for a single Save, so copying is ruled out.
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    host::GraphicsPort& mPort;
};

} // namespace

LxDrawEvtHandler::LxDrawEvtHandler(host::HostObject* boss)
    : CPMUnknown(boss),
      mMessages{{10500, "kDrawSpreadMessage"},        {10501, "kBeginSpreadMessage"},
                {10502, "kEndSpreadMessage"},         {10503, "kDrawSpreadPageMessage"},
                {10504, "kBeginSpreadPageMessage"},   {10505, "kEndSpreadPageMessage"},
                {10506, "kDrawLayerMessage"},         {10507, "kBeginLayerMessage"},
                {10508, "kEndLayerMessage"},          {10509, "kDrawPageMessage"},
                {10510, "kBeginPageMessage"},         {10511, "kEndPageMessage"},
                {10512, "kDrawGroupMessage"},         {10513, "kBeginGroupMessage"},
                {10514, "kEndGroupMessage"},          {10518, "kDrawShapeMessage"},
                {10519, "kBeginShapeMessage"},        {10520, "kEndShapeMessage"},
                {10521, "kDrawMasterSpreadMessage"},  {10522, "kBeginMasterSpreadMessage"},
                {10523, "kEndMasterSpreadMessage"}}
{
}

void LxDrawEvtHandler::Register(host::DrawEventDispatcher* dispatcher)
{
    if (!dispatcher)
        return;
    // Only accepted messages are remembered, so Unregister never takes back a registration this
    // handler did not get.
    for (const Message& m : mMessages)
        if (dispatcher->RegisterHandler(m.id, this, kPriority))
            mRegistered.push_back(m.id);
}

void LxDrawEvtHandler::Unregister(host::DrawEventDispatcher* dispatcher)
{
    if (!dispatcher)
        return;
    for (int32_t id : mRegistered)
        dispatcher->UnregisterHandler(id, this);
    mRegistered.clear();
    // The cached regions are dropped with the registration, so a later dispatcher starts with an
    // empty cache.
    mMasterRegions.Clear();
}

bool LxDrawEvtHandler::HandleEvent(int32_t message, host::DrawEventData* data)
{
    if (message != host::kEndPageMessage && message != host::kEndSpreadMessage)
        return false;
    // The pointers are tested before the flags they lead to. Either the view port or the draw
    // flags can mark output for print or PDF, and one of them is enough to skip the overlays.
    if (!data || !data->port || data->viewPort.pdf || data->viewPort.printing ||
        (data->flags & host::kDrawFlagPrintOrPDF))
        return false;
    host::InterfacePtr<IOvLxPreferences> prefs = QuerySessionPreferences();
    if (!prefs)
        return false;
    if (message == host::kEndPageMessage) {
        if (prefs->GetShowRedPage())
            DrawRedPageFrame(*data);
    } else {
        // The order decides what lies on top: the autotag layer is painted after the annotations
        // and covers them where they overlap.
        if (prefs->GetShowAnnotLayer())
            DrawAnnotLayer(*data);
        if (prefs->GetShowAutotagLayer())
            DrawAutotagLayer(*data);
    }
    // False also after drawing, so that the host's other handlers still get the message.
    return false;
}

void LxDrawEvtHandler::DrawAnnotLayer(const host::DrawEventData& data)
{
    host::InterfacePtr<IOvAnnotDataPersist> annotations(data.object);
    OvAnnotLayer* layer = annotations ? annotations->GetLayer() : nullptr;
    if (!layer)
        return;
    // Declared before the context, so the context is destroyed first and the port's state is
    // restored last.
    SavedState saved(*data.port);
    PortContext context(data.port);
    layer->Draw(context.Get());
}

void LxDrawEvtHandler::DrawAutotagLayer(const host::DrawEventData& data)
{
    SavedState saved(*data.port);
    // The object must be a spread record in its database before its autotag data is asked for. The
    // early returns still restore the port through the saved state.
    if (!data.object.db || !data.object.db->Get<host::Spread>(data.object.uid))
        return;
    host::InterfacePtr<ITernSpreadAutotagData> autotag(data.object);
    TernAutotagLayer* layer = autotag ? autotag->GetLayer() : nullptr;
    if (!layer)
        return;
    PortContext context(data.port);
    // Master regions go first, so the spread's own autotag shapes are painted over them.
    for (const auto& region : mMasterRegions.RegionsOf(*layer))
        region->Draw(context.Get());
    layer->Draw(context.Get());
}

void LxDrawEvtHandler::DrawRedPageFrame(const host::DrawEventData& data)
{
    auto* page = data.object.db ? data.object.db->Get<host::Page>(data.object.uid) : nullptr;
    const LxPage lxPage(data.object);
    if (!page || !lxPage.IsValid())
        return;
    const LxDocument document(lxPage.GetDocumentRef());
    // The frame depends on the extra EI of this page, asked of the page's document; a page whose
    // extra EI is not in use gets none.
    if (!document.IsEiInUse(lxPage.GetExtraEiId()))
        return;
    const host::PMRect r = page->InnerBounds();
    SavedState saved(*data.port);
    data.port->SetRGBColor(1, 0, 0);
    data.port->SetLineWidth(5);
    // A stroke is centred on its path, so the inset is half the width of 5. On a page from 0 to
    // 600 the left side runs along 2.5 and covers 0 to 5, staying inside the page.
    data.port->StrokeRect({r.left + 2.5, r.top + 2.5, r.right - 2.5, r.bottom - 2.5});
}

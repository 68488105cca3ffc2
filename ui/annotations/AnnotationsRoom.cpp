/*
 * Registers what annotations need in the host: the document's annotation data, the overlay
 * drawing, three tools with their trackers, and the palette. Refusals are gathered and returned to
 * the caller instead of stopping the registration. A static subscriber also empties the palette's
 * selection when a document closes.
 */
#include "AnnotationsRoom.h"

#include "OvAnnotShapeData.h"
#include "OvDrawRegistration.h"
#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"
#include "OvOverlayTools.h"
#include "OverlayPaletteIDs.h"
#include "TernIDs.h"
#include "TernAnnotPanel.h"
#include "TernPaletteRegistration.h"
#include "TernSelectionBroadcaster.h"

#include "app/PlugIn.h"
#include "ui/ControlView.h"

OV_REGISTER_IMPLEMENTATION(OvAnnotShapeData, IOvAnnotShapeData, tern::kOvAnnotShapeDataImpl);

namespace {

struct SelectionListener : TernSelectionSubscriber {
    void DocumentClosing(const host::UIDRef&) override
    {
        // An empty selection keeps the panel from going on showing shapes of the document that is
        // closing. Without a panel there is nothing to clear.
        if (TernAnnotPanel* panel = TernAnnotPanel::GetInstance())
            panel->SetSelection({}, false);
    }
};
TernScopedSelectionSubscriber<SelectionListener> gSelectionListener;

const TernRoomText kTexts[] = {
    {L"0x186200kOvAnnotPaletteTitleKey", L"Annotations"},
    // The tools' names, which the host's tool box shows.
    {L"0x186200kAnnotSelectToolStringKey", L"Annotation Select"},
    {L"0x186200kAnnotSketchToolStringKey", L"Sketch"},
    {L"0x186200kAnnotTextToolStringKey", L"Note"},
};
TERN_REGISTER_ROOM_TEXTS(kTexts);

} // namespace

TernRoomRefusals RegisterAnnotations(host::PlugInRegistrar& registrar)
{
    using namespace tern;
    registrar.RegisterAddIn({host::kDocBoss, {{IID_IOVANNOTDOC, kOvAnnotDocImpl}}});
    RegisterOverlayDrawing(registrar);
    // Each row ties a tool to its name key and its tracker. The select tool alone brings a key
    // handler; the empty braces in the other two rows mean none.
    const OvOverlayToolClasses tools[] = {
        {kAnnotSelectToolBoss, kAnnotSelectToolImpl, kAnnotSelectToolStringKey, kAnnotSelectTrackerBoss,
         kAnnotSelectTrackerImpl, IID_IOVANNOTSELECTKEYHANDLER, kOvAnnotSelectEventHandlerImpl},
        {kAnnotSketchToolBoss, kAnnotSketchToolImpl, kAnnotSketchToolStringKey, kAnnotSketchTrackerBoss,
         kAnnotSketchTrackerImpl, {}, {}},
        {kAnnotTextToolBoss, kAnnotTextToolImpl, kAnnotTextToolStringKey, kAnnotTextTrackerBoss, kAnnotTextTrackerImpl,
         {}, {}},
    };
    TernRoomRefusals refused = RegisterOverlayTools(
        registrar, tools,
        {kAnnotSpriteImpl, IID_IOVANNOTSHAPEDATA, kOvAnnotShapeDataImpl, kAnnotTrackerRegisterBoss,
         kAnnotTrackerRegisterImpl});
    // An empty string means success. A refused palette is added to the tools' refusals and does
    // not undo what was registered before it.
    if (std::string error = RegisterJucePanelPalette(registrar, kAnnotPalette, {390, 250}); !error.empty())
        refused.push_back(std::move(error));
    return refused;
}

TERN_REGISTER_ROOM("annotations", 40, RegisterAnnotations);

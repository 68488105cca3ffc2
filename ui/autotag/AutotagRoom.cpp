#include "AutotagRoom.h"

#include "LxDocumentOperations.h"
#include "OvImplementationFactory.h"
#include "OvOverlayToolIDs.h"
#include "OvOverlayTools.h"
#include "OverlayPaletteIDs.h"
#include "TernActionRows.h"
#include "TernAutotagEngine.h"
#include "TernAutotagPalette.h"
#include "TernAutotagShapeData.h"
#include "TernIDs.h"
#include "TernLoginData.h"
#include "TernMasterOverrideSteps.h"
#include "TernMasterRegions.h"
#include "TernPaletteRegistration.h"
#include "TernSelectionBroadcaster.h"
#include "TernSessionSteps.h"

#include "document/LxDocument.h"
#include "app/LayoutSelection.h"
#include "app/PlugIn.h"
#include "ui/ControlView.h"
#include "ui/LayoutAction.h"

OV_REGISTER_IMPLEMENTATION(TernAutotagShapeData, ITernAutotagShapeData, tern::kTernAutotagShapeDataImpl);

namespace {

struct SelectionListener : TernSelectionSubscriber {
    void RefreshAutotagPalette() override
    {
        if (TernAutotagPalette* palette = TernAutotagPalette::GetInstance())
            palette->SelectionChanged(host::LayoutSelection::Get());
    }
    // The palette borrows the document's items and regions: they go with it.
    void DocumentClosing(const host::UIDRef& document) override
    {
        if (TernAutotagPalette* palette = TernAutotagPalette::GetInstance())
            palette->DocumentClosing(document.db);
    }
};
TernScopedSelectionSubscriber<SelectionListener> gSelectionListener;

const TernRoomText kTexts[] = {
    {L"0x186200kTernAutotagPaletteTitleKey", L"Autotag"},
    // The tools' names, which the host's tool box shows.
    {L"0x186200kTernAutotagSelectToolStringKey", L"Region Select"},
    {L"0x186200kTernAutotagToolStringKey", L"Region"},
};
TERN_REGISTER_ROOM_TEXTS(kTexts);

// "Autotag Document": off offline, for a killed user or with the login preference 52, else
// enabled for a pages document.
TernActionState AutotagRunState(const TernActionScope& s)
{
    return TernEnabledIf(!s.OffOrKilled() && !TernLoginData::Instance().GetPrefBool52() && s.Pages());
}

void RunAutotag(const TernActionScope&)
{
    LxDocument front;
    if (front.AttachToFrontDocument())
        TernAutotagEngine::RunOnDocument(front.GetUIDRef());
}

const TernActionRow kRows[] = {
    {102, L"0x186200kTernAutotagDocumentMenuKey", L"Autotag Document", true, TernMenuGroup::kDocumentTasks, false,
     AutotagRunState, RunAutotag},
};
TERN_REGISTER_ACTION_ROWS(kRows);

// The master pages' regions follow the host's copy of their items.
void CopyMasterRegions(const host::UIDList& pages) { static_cast<void>(TernCopyMasterRegions(pages)); }
TERN_REGISTER_MASTER_OVERRIDE_STEP(CopyMasterRegions);

// Every check-in of a pages document runs the engine first (unless preference 52 is set).
void StartCheckInPreparation() { SetCheckInPreparation(&TernAutotagEngine::RunOnDocument); }
void StopCheckInPreparation() { SetCheckInPreparation(nullptr); }
TERN_REGISTER_SESSION_STEP(20, StartCheckInPreparation, StopCheckInPreparation);

} // namespace

TernRoomRefusals RegisterAutotag(host::PlugInRegistrar& registrar)
{
    using namespace tern;
    registrar.RegisterAddIn({host::kDocBoss, {{IID_ITERNAUTOTAGDOC, kTernAutotagDocImpl}}});
    const OvOverlayToolClasses tools[] = {
        {kTernAutotagSelectToolBoss, kTernAutotagSelectToolImpl, kTernAutotagSelectToolStringKey,
         kTernAutotagSelectTrackerBoss, kTernAutotagSelectTrackerImpl, IID_ITERNAUTOTAGSELECTKEYHANDLER,
         kTernAutotagSelectEventHandlerImpl},
        {kTernAutotagToolBoss, kTernAutotagToolImpl, kTernAutotagToolStringKey, kTernAutotagTrackerBoss,
         kTernAutotagShapeTrackerImpl, {}, {}},
    };
    TernRoomRefusals refused = RegisterOverlayTools(
        registrar, tools,
        {kTernAutotagSpriteImpl, IID_ITERNAUTOTAGSHAPEDATA, kTernAutotagShapeDataImpl, kTernAutotagTrackerRegisterBoss,
         kTernAutotagTrackerRegisterImpl});
    if (std::string error = RegisterJucePanelPalette(registrar, kAutotagPalette, {250, 225}); !error.empty())
        refused.push_back(std::move(error));
    registrar.RegisterClass({kTernAutotagLayoutActionBoss, host::ClassID(),
                             {{host::IID_ILAYOUTACTION, kTernAutotagLayoutActionImpl}}});
    return refused;
}

TERN_REGISTER_ROOM("autotag", 45, RegisterAutotag);

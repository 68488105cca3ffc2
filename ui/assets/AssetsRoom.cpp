#include "AssetsRoom.h"

#include "LxDocumentOperations.h"
#include "OvDAMImageProcess.h"
#include "TernActionRows.h"
#include "TernDAMImageUpdater.h"
#include "TernDAMRegistration.h"
#include "TernDeskBinaryActions.h"
#include "document/LxDocument.h"

#include <memory>

namespace {

const TernRoomText kTexts[] = {{L"0x186200kTernDAMPaletteKey", L"Digital Assets"}};
TERN_REGISTER_ROOM_TEXTS(kTexts);

std::unique_ptr<TernBinaryActions> gBinaryActions;
TernBinaryActions* gPreviousBinaryActions = nullptr;

void Load()
{
    gBinaryActions = std::make_unique<TernDeskBinaryActions>();
    gPreviousBinaryActions = TernBinaryActions::Install(gBinaryActions.get());
}

void Unload()
{
    if (!gBinaryActions)
        return;
    // Puts back what was installed before, unless someone replaced ours meanwhile.
    TernBinaryActions* current = TernBinaryActions::Install(gPreviousBinaryActions);
    if (current != gBinaryActions.get())
        static_cast<void>(TernBinaryActions::Install(current));
    gBinaryActions.reset();
    gPreviousBinaryActions = nullptr;
}

// The DAM images of the front document: off offline or for a killed user; for kind 3
// enabled, for a pages document while it holds EIs checked out for content; other kinds
// keep their state.
TernActionState DamImagesState(const TernActionScope& s)
{
    if (s.OffOrKilled()) return TernEnabledIf(false);
    if (s.kind == tern::doc::kKind3) return TernEnabledIf(true);
    if (s.Pages()) return TernEnabledIf(FrontDocumentHasCheckOuts(false, true));
    return {};
}

// The DAM image update of a pages document, unless the user is killed; the offline state
// is not consulted.
TernActionState UpdateDamImagesState(const TernActionScope& s) { return TernEnabledIf(!s.killed && s.Pages()); }

void ProcessDamImages(const TernActionScope&)
{
    LxDocument front;
    if (front.AttachToFrontDocument())
        static_cast<void>(OvDAMImageProcess(front).Run(true)); // false: cancelled
}

void UpdateDamImages(const TernActionScope& s) { TernDAMImageUpdater(LxDocument(s.documentRef)).Run(); }

using G = TernMenuGroup;

const TernActionRow kRows[] = {
    {49, L"0x186200kTernProcessDamImagesMenuKey", L"Process DAM Images", true, G::kDocumentTasks, true,
     DamImagesState, ProcessDamImages},
    {57, L"0x186200kTernUpdateDamImagesMenuKey", L"Update DAM Images", true, G::kDocumentTasks, false,
     UpdateDamImagesState, UpdateDamImages},
};
TERN_REGISTER_ACTION_ROWS(kRows);

} // namespace

TernRoomRefusals RegisterAssets(host::PlugInRegistrar& registrar) { return RegisterTernDAMPalette(registrar); }

TERN_REGISTER_ROOM("assets", 10, RegisterAssets, Load, Unload);

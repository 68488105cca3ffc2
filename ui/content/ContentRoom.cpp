/*
 * Ties the content palette to the rest of the program through static registrations and through
 * hooks that are set while the room is loaded. A static subscriber passes selection changes on, an
 * action row offers the creation of an EI, and an idle step runs the tag tasks. Each route to a
 * palette looks up its instance at the moment of the call, so a palette that does not exist is
 * simply passed over.
 */
#include "ContentRoom.h"

#include "LxORetirarPagina.h"
#include "LxTagVerifier.h"
#include "OvContentView.h"
#include "TernActionRows.h"
#include "TernContentPalette.h"
#include "TernEiFromBoxes.h"
#include "TernObjectPropertyPalette.h"
#include "TernSelectionBroadcaster.h"
#include "TernTagTaskManager.h"

#include <memory>

namespace {

struct SelectionListener : TernSelectionSubscriber {
    void RefreshContentPalette() override
    {
        if (TernContentPalette* palette = TernContentPalette::GetInstance())
            palette->Refresh();
    }
    void SetContentTagInfo(const TagInfo& info) override
    {
        if (TernContentPalette* palette = TernContentPalette::GetInstance())
            palette->SetTagInfo(info.hasTag, info.objectType, info.objectId, info.index, info.multiple, info.inUse);
    }
};
TernScopedSelectionSubscriber<SelectionListener> gSelectionListener;

// "Create EI...": off offline or for a killed user; in a pages document where a new EI may
// be made.
TernActionState CreateEIState(const TernActionScope& s)
{
    return TernEnabledIf(!s.OffOrKilled() && s.Pages() && CanCreateEI(s.document));
}

const TernActionRow kRows[] = {
    {73, L"0x186200kTernCreateEIMenuKey", L"Create EI...", true, TernMenuGroup::kSelection, false, CreateEIState,
     [](const TernActionScope& s) { static_cast<void>(CreateEIFromSelection(s.documentRef)); }},
};
TERN_REGISTER_ACTION_ROWS(kRows);

// The tag tasks run in the idle round.
TERN_REGISTER_IDLE_STEP([]() -> std::unique_ptr<TernIdleStep> { return std::make_unique<TernTagTaskManager>(); });

const TernRoomText kTexts[] = {{L"0x186200kTernContentPaletteTitleKey", L"EI Content"}};
TERN_REGISTER_ROOM_TEXTS(kTexts);

void Load()
{
    // Without a palette the check answers false.
    LxTagVerifier::SetEmptyNodesCheck([](const std::function<bool(int32_t, int32_t)>& tagged) {
        TernContentPalette* palette = TernContentPalette::GetInstance();
        return palette && palette->CheckEmptyNodes(tagged);
    });
    // The two palettes are looked up separately, so either is refreshed without the other.
    LxORetirarPagina::SetViewsRefresh([] {
        if (TernContentPalette* content = TernContentPalette::GetInstance())
            content->ReloadContent();
        if (TernObjectPropertyPalette* properties = TernObjectPropertyPalette::GetInstance())
            properties->RefreshAfterCheckOut();
    });
}

void Unload()
{
    // The hooks are held by other classes; null keeps them from calling into this room after its
    // unload.
    LxTagVerifier::SetEmptyNodesCheck(nullptr);
    LxORetirarPagina::SetViewsRefresh(nullptr);
}

} // namespace

TernRoomRefusals RegisterContent(host::PlugInRegistrar& registrar)
{
    // An empty text means that the palette was registered; any other text is handed on as the
    // room's refusal.
    if (std::string refused = RegisterContentPalette(registrar); !refused.empty())
        return {refused};
    return {};
}

TERN_REGISTER_ROOM("content", 20, RegisterContent, Load, Unload);

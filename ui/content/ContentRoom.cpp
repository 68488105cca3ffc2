#include "ContentRoom.h"

#include "LxORetirarPagina.h"
#include "LxTagVerifier.h"
#include "OvContentView.h"
#include "TernContentPalette.h"
#include "TernObjectPropertyPalette.h"
#include "TernSelectionBroadcaster.h"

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

const TernRoomText kTexts[] = {{L"0x186200kTernContentPaletteTitleKey", L"EI Content"}};
TERN_REGISTER_ROOM_TEXTS(kTexts);

void Load()
{
    LxTagVerifier::SetEmptyNodesCheck([](const std::function<bool(int32_t, int32_t)>& tagged) {
        TernContentPalette* palette = TernContentPalette::GetInstance();
        return palette && palette->CheckEmptyNodes(tagged);
    });
    LxORetirarPagina::SetViewsRefresh([] {
        if (TernContentPalette* content = TernContentPalette::GetInstance())
            content->ReloadContent();
        if (TernObjectPropertyPalette* properties = TernObjectPropertyPalette::GetInstance())
            properties->RefreshAfterCheckOut();
    });
}

void Unload()
{
    LxTagVerifier::SetEmptyNodesCheck(nullptr);
    LxORetirarPagina::SetViewsRefresh(nullptr);
}

} // namespace

TernRoomRefusals RegisterContent(host::PlugInRegistrar& registrar)
{
    if (std::string refused = RegisterContentPalette(registrar); !refused.empty())
        return {refused};
    return {};
}

TERN_REGISTER_ROOM("content", 20, RegisterContent, Load, Unload);

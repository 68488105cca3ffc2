#include "AssetsRoom.h"

#include "TernDAMRegistration.h"
#include "TernDeskBinaryActions.h"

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

} // namespace

TernRoomRefusals RegisterAssets(host::PlugInRegistrar& registrar) { return RegisterTernDAMPalette(registrar); }

TERN_REGISTER_ROOM("assets", 10, RegisterAssets, Load, Unload);

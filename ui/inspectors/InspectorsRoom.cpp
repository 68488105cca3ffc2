/*
 * Connects the inspector palettes and the math bridge to the rest of the program through
 * file-scope registrations. The subscriber object forwards selection changes, the session step
 * starts and stops the math manager, and the room entry registers the palettes and collects
 * refusals.
 */
#include "InspectorsRoom.h"

#include "ImportRegistration.h"
#include "TernImportPalette.h"
#include "TernMathManager.h"
#include "TernPaletteRegistration.h"
#include "TernSelectionBroadcaster.h"
#include "TernSessionSteps.h"
#include "TernTemplateBoxPalette.h"
#include "TernTemplateBoxView.h"
#include "TernToolInfoPalette.h"
#include "TernToolInfoView.h"

namespace {

struct SelectionListener : TernSelectionSubscriber {
    void TemplateBoxSelectionChanged(host::SelectionManager* selection) override
    {
        // GetInstance may give null; the change is then dropped, here as in the tool info.
        if (TernTemplateBoxPalette* palette = TernTemplateBoxPalette::GetInstance())
            palette->SelectionChanged(selection);
    }
    void ToolInfoSelectionChanged(const host::UIDRef& front, host::SelectionManager* selection) override
    {
        if (TernToolInfoPalette* palette = TernToolInfoPalette::GetInstance())
            palette->SelectionChanged(front, selection);
    }
    void ClearToolInfo() override { TernToolInfoPalette::ClearText(); }
    // The leading :: picks the free function of the same name; without it the method would call
    // itself endlessly.
    int32_t GetImportPaletteCE() override { return ::GetImportPaletteCE(); }
    void SetImportPaletteCE(int32_t ceId) override { ::SetImportPaletteCE(ceId); }
    void UpdateImportPaletteFromDocument(const LxDocument& document) override
    {
        ::UpdateImportPaletteFromDocument(document);
    }
    void MathSelectionChanged(ILxItemSuite* items) override { TernMathManager::Instance().SelectionChanged(items); }
};
TernScopedSelectionSubscriber<SelectionListener> gSelectionListener;

// The math-editor bridge runs with the session.
void StartMath() { TernMathManager::Instance().Start(); }
void StopMath() { TernMathManager::Instance().Stop(); }
TERN_REGISTER_SESSION_STEP(10, StartMath, StopMath);

// Each key must match the title key in that palette's ids exactly.
const TernRoomText kTexts[] = {
    {L"0x186200kTernTemplateBoxPaletteTitleKey", L"Template Box"},
    {L"0x186200kTernToolInfoPaletteTitleKey", L"Tool Info"},
    {L"0x186200kTernImportPaletteTitleKey", L"Import"},
};
TERN_REGISTER_ROOM_TEXTS(kTexts);

} // namespace

// The braced list makes all three registrations, left to right, before the loop looks at a result,
// so one refusal does not keep the later palettes from being registered. An empty string means
// accepted and is not passed on.
TernRoomRefusals RegisterInspectors(host::PlugInRegistrar& registrar)
{
    TernRoomRefusals refused;
    for (const std::string& error :
         {RegisterJucePanelPalette(registrar, tern::kTemplateBoxPalette, {150, 50}),
          RegisterJucePanelPalette(registrar, tern::kToolInfoPalette, {300, 400}), RegisterImportPalette(registrar)})
        if (!error.empty())
            refused.push_back(error);
    return refused;
}

TERN_REGISTER_ROOM("inspectors", 50, RegisterInspectors);

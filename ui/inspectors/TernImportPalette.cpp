/*
 * Hosts the import component in a grey panel and forwards outside calls to the live instance. The
 * free functions look the palette up on each call, and the configuration id is recorded only after
 * that palette has loaded it.
 */
#include "TernImportPalette.h"

#include "TernLoginData.h"
#include "document/LxDocument.h"

namespace {
// Held outside the palette, so it outlives the instance that loaded it.
int32_t gImportCe = 0;
} // namespace

TernImportPalette::TernImportPalette()
{
    setName("TernImportPalette");
    addAndMakeVisible(mContent);
    setOpaque(true);
    // In JUCE a disabled parent disables its children too, so the content takes no input until
    // UpdateEnabledState.
    setEnabled(false);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    StartPalette();
}

void TernImportPalette::UpdateEnabledState()
{
    if (!TernLoginData::Instance().IsOffline())
        setEnabled(true);
}

void TernImportPalette::PostInit() { UpdateEnabledState(); }

void TernImportPalette::paint(juce::Graphics& g) { g.fillAll(juce::Colour(240, 240, 240)); }

void TernImportPalette::resized() { mContent.setBounds(getLocalBounds()); }

void UpdateImportPaletteFromDocument(const LxDocument& document)
{
    if (TernImportPalette* palette = TernImportPalette::GetInstance())
        palette->GetContent().UpdateFromDocument(document);
}

void SetImportPaletteCE(int32_t ceId)
{
    TernImportPalette* palette = TernImportPalette::GetInstance();
    if (!palette)
        return;
    palette->GetContent().LoadVirtualPaths(ceId);
    gImportCe = ceId;
}

int32_t GetImportPaletteCE() { return gImportCe; }

void ResetImportPaletteCEForTesting() { gImportCe = 0; }

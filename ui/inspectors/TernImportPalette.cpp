#include "TernImportPalette.h"

#include "OvPostInitManager.h"
#include "TernLoginData.h"
#include "document/LxDocument.h"

namespace {
TernImportPalette* gImportPalette = nullptr;
int32_t gImportCe = 0;
} // namespace

TernImportPalette* TernImportPalette::Instance() { return gImportPalette; }

TernImportPalette::TernImportPalette()
{
    setName("TernImportPalette");
    addAndMakeVisible(mContent);
    setOpaque(true);
    setEnabled(false);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    gImportPalette = this;
    mRegistered = OvPostInitManager::GetInstance().Register(this);
    if (!mRegistered)
        UpdateEnabledState();
}

TernImportPalette::~TernImportPalette()
{
    if (mRegistered)
        OvPostInitManager::GetInstance().Unregister(this);
    if (gImportPalette == this)
        gImportPalette = nullptr;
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
    if (gImportPalette)
        gImportPalette->GetContent().UpdateFromDocument(document);
}

void SetImportPaletteCE(int32_t ceId)
{
    if (!gImportPalette)
        return;
    gImportPalette->GetContent().LoadVirtualPaths(ceId);
    gImportCe = ceId;
}

int32_t GetImportPaletteCE() { return gImportCe; }

void ResetImportPaletteCEForTesting() { gImportCe = 0; }

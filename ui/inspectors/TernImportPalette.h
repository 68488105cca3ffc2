// The import palette's panel: one TernImportComponent filling it. It starts disabled and
// is enabled after start-up unless the session is offline (never disabled again). One
// palette at most is live; the entry points below reach it and do nothing without it.
// Main thread only.
#pragma once

#include "JuceIDPanel.h"
#include "TernImportComponent.h"
#include "TernSingleInstancePalette.h"

#include <cstdint>

class LxDocument;

class TernImportPalette : public JuceIDPanel, public TernSingleInstancePalette<TernImportPalette> {
public:
    TernImportPalette();

    TernImportComponent& GetContent() { return mContent; }

    // Enabled unless the session is offline.
    void UpdateEnabledState();
    // OvPostInit and JuceIDPanel: UpdateEnabledState.
    void PostInit() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    TernImportComponent mContent;
};

// The live palette's TernImportComponent::UpdateFromDocument; `document` may be empty.
void UpdateImportPaletteFromDocument(const LxDocument& document);
// The live palette's TernImportComponent::LoadVirtualPaths, then `ceId` is remembered;
// nothing (and nothing remembered) without a live palette.
void SetImportPaletteCE(int32_t ceId);
// The CE id last remembered by SetImportPaletteCE; 0 at start.
int32_t GetImportPaletteCE();
// Tests only: forgets the remembered CE id, as in a new process.
void ResetImportPaletteCEForTesting();

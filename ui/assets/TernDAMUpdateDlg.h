// The question of the DAM image update: which frames (the selected items, every item of
// the document, or the frames of the links selected in the links panel) and which images
// (EPS only or every type). "Ok" ends the dialog with 1, "Cancel" with 0; the choices
// are read afterwards. Message thread only.
#pragma once
#include "OvJuceDialogComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class TernDAMUpdateDlg : public OvJuceDialogComponent, public juce::Button::Listener {
public:
    enum Scope : int32_t { kSelectedItems = 1, kAllItems = 2, kLinksPanelSelection = 3 };
    enum ImageType : int32_t { kEpsImages = 1, kAllTypes = 2 };

    // 445 x 160, "All document items" and "All types" chosen.
    TernDAMUpdateDlg();
    ~TernDAMUpdateDlg() override;

    int32_t GetScope() const { return mScope; }
    int32_t GetImageType() const { return mImageType; }

    void buttonClicked(juce::Button* button) override;

private:
    juce::GroupComponent mResources{"grResources"};
    juce::ToggleButton mAllItems{"rbAllItems"};
    juce::ToggleButton mSelectedItems{"rbSelectedItems"};
    juce::ToggleButton mLinksPanel{"rbLinksPanel"};
    juce::GroupComponent mTypes{"grImageType"};
    juce::ToggleButton mAllTypes{"rbAllTypes"};
    juce::ToggleButton mEpsImages{"rbEpsImages"};
    juce::TextButton mCancel{"btCancel"};
    juce::TextButton mOk{"btOk"};
    int32_t mScope = kAllItems;
    int32_t mImageType = kAllTypes;
};

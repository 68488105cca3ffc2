#include "TernDAMUpdateDlg.h"

#include "TernAssetsText.h"

#include "OvDialogManager.h"

namespace {

constexpr int kScopeGroup = 1, kTypeGroup = 2;

// Captions and boxes dark on the dialog's light background, whatever the look and feel's
// scheme (a dark one draws them white).
void DarkOnLight(juce::Component& c)
{
    c.setColour(juce::GroupComponent::textColourId, juce::Colours::black);
    c.setColour(juce::GroupComponent::outlineColourId, juce::Colours::grey);
    c.setColour(juce::ToggleButton::textColourId, juce::Colours::black);
    c.setColour(juce::ToggleButton::tickColourId, juce::Colours::black);
    // The tick box is drawn in the disabled colour: dark enough to read on the light ground.
    c.setColour(juce::ToggleButton::tickDisabledColourId, juce::Colour(0xff595959));
}

} // namespace

TernDAMUpdateDlg::TernDAMUpdateDlg()
{
    setSize(445, 160);
    mResources.setText(AssetText(L"Resources to update"));
    mResources.setBounds(15, 15, 200, 90);
    mTypes.setText(AssetText(L"Image type"));
    mTypes.setBounds(230, 15, 200, 90);
    addAndMakeVisible(mResources);
    addAndMakeVisible(mTypes);
    DarkOnLight(mResources);
    DarkOnLight(mTypes);

    struct Radio {
        juce::ToggleButton& button;
        const wchar_t* text;
        int group, x, y;
    };
    for (const Radio& r : {Radio{mAllItems, L"All document items", kScopeGroup, 20, 35},
                           Radio{mSelectedItems, L"Selected items", kScopeGroup, 20, 55},
                           Radio{mLinksPanel, L"Selection in links panel", kScopeGroup, 20, 75},
                           Radio{mAllTypes, L"All types", kTypeGroup, 235, 35},
                           Radio{mEpsImages, L"EPS images", kTypeGroup, 235, 55}}) {
        r.button.setButtonText(AssetText(r.text));
        r.button.setRadioGroupId(r.group);
        r.button.setBounds(r.x, r.y, 180, 20); // 20 apart: no row runs under the next
        r.button.addListener(this);
        DarkOnLight(r.button);
        addAndMakeVisible(r.button);
    }
    mAllItems.setToggleState(true, juce::dontSendNotification);
    mAllTypes.setToggleState(true, juce::dontSendNotification);

    mCancel.setButtonText(AssetText(L"Cancel"));
    mCancel.setBounds(350, 125, 80, 20);
    mOk.setButtonText(AssetText(L"Ok"));
    mOk.setBounds(245, 125, 80, 20);
    for (juce::TextButton* b : {&mCancel, &mOk}) {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
}

TernDAMUpdateDlg::~TernDAMUpdateDlg() = default;

void TernDAMUpdateDlg::buttonClicked(juce::Button* button)
{
    if (button == &mAllItems) mScope = kAllItems;
    else if (button == &mSelectedItems) mScope = kSelectedItems;
    else if (button == &mLinksPanel) mScope = kLinksPanelSelection;
    else if (button == &mAllTypes) mImageType = kAllTypes;
    else if (button == &mEpsImages) mImageType = kEpsImages;
    else if (OvDialogManager* manager = GetDialogManager())
        manager->EndDialog(button == &mOk ? 1 : 0);
}

/*
 * Builds an error dialog's content, which starts collapsed and can unfold a read-only text with
 * further details. The constructor fills both views once; from then on the visibility of the
 * developer text and its group decides the layout that resized() applies. The toggle button flips
 * that visibility and then changes the height, which brings the new layout about. The close button
 * ends the running dialog through its manager.
 */
#include "TernErrorDialog.h"

#include "OvTranslate.h"

namespace {

juce::String Tr(const wchar_t* englishText)
{
    return juce::String(Translate(englishText, gTranslationLocale).c_str());
}

constexpr int kWidth = 600;
constexpr int kCollapsedHeight = 160;
constexpr int kExpandedHeight = 287;

} // namespace

TernErrorDialog::TernErrorDialog(int32_t code, const std::wstring& text,
                                 const std::vector<TernErrorInfo>& infos)
{
    // Code 12 with the text "Disk full" gives "12 Disk full"; in the developer text each info
    // follows after a blank line.
    const std::wstring errorLine = std::to_wstring(code) + L" " + text;
    std::wstring developerInfo = errorLine;
    for (const TernErrorInfo& info : infos)
        developerInfo += L"\n\n" + info.GetText();

    mDeveloperGroup = std::make_unique<juce::GroupComponent>("DeveloperInfoGroup",
                                                             Tr(L"Information for the developer"));
    mErrorLabel = std::make_unique<juce::Label>("ErrorLabel", juce::String(errorLine.c_str()));
    mCloseButton = std::make_unique<juce::TextButton>("CloseButton");
    mDeveloperText = std::make_unique<juce::TextEditor>("DeveloperInfoText");
    mToggleButton = std::make_unique<juce::TextButton>("ShowDeveloperInfoButton");
    // Style 4 lacks the vertical flag 8, so the line is horizontal; its real bounds come from
    // resized().
    mSeparator = std::make_unique<OvStaticLineComponent>("slSeparator", juce::Point<int>(0, 0), 4);

    mErrorLabel->setFont(juce::Font(18.0f, juce::Font::bold));
    mErrorLabel->setJustificationType(juce::Justification(juce::Justification::top));
    // The dialog paints its own white background: keep its texts dark whatever
    // the look and feel's colour scheme.
    mErrorLabel->setColour(juce::Label::textColourId, juce::Colours::black);
    mDeveloperGroup->setColour(juce::GroupComponent::textColourId, juce::Colours::black);

    mDeveloperText->setMultiLine(true, true);
    mDeveloperText->setReturnKeyStartsNewLine(false);
    mDeveloperText->setReadOnly(true);
    mDeveloperText->setScrollbarsShown(true);
    mDeveloperText->setCaretVisible(false);
    mDeveloperText->setPopupMenuEnabled(true);
    mDeveloperText->setText(juce::String(developerInfo.c_str()), false);

    mCloseButton->setButtonText(Tr(L"Close"));
    mToggleButton->setButtonText(Tr(L"Show Developer Info"));
    mCloseButton->addListener(this);
    mToggleButton->addListener(this);

    addAndMakeVisible(*mDeveloperGroup);
    addAndMakeVisible(*mErrorLabel);
    addAndMakeVisible(*mCloseButton);
    addAndMakeVisible(*mDeveloperText);
    addAndMakeVisible(*mToggleButton);
    addAndMakeVisible(*mSeparator);

    mDeveloperGroup->setVisible(false);
    mDeveloperText->setVisible(false);
    // Without infos the developer text would only repeat the error line, so the toggle stays
    // hidden.
    mToggleButton->setVisible(!infos.empty());

    // This calls resized() at once, which uses the child pointers and reads their visibility, so
    // it has to come after the children are created and the developer pair is hidden.
    setSize(kWidth, kCollapsedHeight);
}

TernErrorDialog::~TernErrorDialog()
{
    mToggleButton->removeListener(this);
    mCloseButton->removeListener(this);
}

void TernErrorDialog::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFFFFFFFFu));

    // A warning triangle, partly clipped by the top and left edges, with the
    // exclamation mark cut out of it.
    juce::Path sign;
    sign.addTriangle(48.0f, -12.0f, 108.0f, 108.0f, -12.0f, 108.0f);
    sign = sign.createPathWithRoundedCorners(5.0f);
    juce::GlyphArrangement mark;
    // The mark is centred in the square from -12 to 108, the same one the triangle spans.
    mark.addFittedText(juce::Font(108.0f, juce::Font::bold), "!", -12.0f, -12.0f, 120.0f, 120.0f,
                       juce::Justification(juce::Justification::centred), 1);
    mark.createPath(sign);
    // With even-odd filling, a point inside both the triangle and the mark counts as outside, so
    // the mark becomes a hole that shows the white background.
    sign.setUsingNonZeroWinding(false);
    g.setColour(juce::Colour(0x55FF5555u));
    g.fillPath(sign);
}

void TernErrorDialog::resized()
{
    const int w = getWidth();
    mErrorLabel->setBounds(120, 10, 475, 100);
    int buttonY;
    if (mDeveloperText->isVisible() && mDeveloperGroup->isVisible()) {
        mDeveloperGroup->setBounds(10, 120, w - 20, 120);
        mDeveloperText->setBounds(20, 137, w - 40, 92);
        mSeparator->setBounds(3, 245, w - 6, 2);
        // The buttons end at 255 + 24 = 279 of 287 pixels when expanded, and at 130 + 24 = 154 of
        // 160 when collapsed.
        buttonY = 255;
    } else {
        mSeparator->setBounds(3, 120, w - 6, 2);
        buttonY = 130;
    }
    // Each button is centred in its half: a width of 600 gives half = 300 and margin = 75, so the
    // toggle starts at 75 and the close button at 375.
    const int half = w / 2;
    const int margin = (half - 150) / 2;
    mCloseButton->setBounds(half + margin, buttonY, 150, 24);
    mToggleButton->setBounds(margin, buttonY, 150, 24);
}

void TernErrorDialog::buttonClicked(juce::Button* button)
{
    if (button == mCloseButton.get()) {
        // The manager is null unless a dialog is running this content; a click then does nothing.
        if (OvDialogManager* manager = GetDialogManager())
            manager->EndDialog(1);
    } else if (button == mToggleButton.get()) {
        const bool show = !mDeveloperText->isVisible();
        mDeveloperGroup->setVisible(!mDeveloperGroup->isVisible());
        mDeveloperText->setVisible(show);
        mToggleButton->setButtonText(show ? Tr(L"Hide Developer Info") : Tr(L"Show Developer Info"));
        // The visibility has to be switched before this call, because the height change runs
        // resized(), which chooses the layout from it.
        setSize(kWidth, show ? kExpandedHeight : kCollapsedHeight);
    }
}

/*
 * Builds a small form for naming a filter and ends it through the dialog manager, with 1 for Apply
 * and 0 for Cancel. The constructor prepares the widgets and nests two horizontal rows in a
 * vertical layout, which resized fits to the dialog. buttonClicked decides the result, and
 * GetFilterName reads the name straight from the editor.
 */
#include "TernChoiseFilterNameDialog.h"

#include "TernErrorManager.h"
#include "TernPropertiesText.h"
#include "OvUTF8Conv.h"
#include "TernBoxLayoutManager.h"

TernChoiseFilterNameDialog::TernChoiseFilterNameDialog(const std::wstring& proposedName)
    : mLabel("lbTemplateName", PropertyText(L"Filter Name:")),
      mName("teTemplateName"),
      mSeparator("slSeparator", {0, 0}, 4),
      mApply("btOk"),
      mCancel("btCancel")
{
    mLabel.setFont(juce::Font(15.0f));
    mLabel.setJustificationType(juce::Justification::centredLeft);
    mLabel.setEditable(false, false, false);
    mLabel.setColour(juce::Label::textColourId, juce::Colours::black);
    mLabel.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    mLabel.setSize(80, 24);
    mName.setMultiLine(false);
    mName.setText(juce::String(proposedName.c_str()), false);
    mName.setSize(230, 24);
    mApply.setButtonText(PropertyText(L"Apply"));
    // A shortcut triggers its button as a click would, so Return passes through the same check for
    // an empty name in buttonClicked.
    mApply.addShortcut(juce::KeyPress(juce::KeyPress::returnKey));
    mCancel.setButtonText(PropertyText(L"Cancel"));
    mCancel.addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    for (juce::TextButton* button : {&mApply, &mCancel}) {
        button->setSize(80, 24);
        button->addListener(this);
    }
    for (juce::Component* c : std::initializer_list<juce::Component*>{&mLabel, &mName, &mSeparator, &mApply, &mCancel})
        addAndMakeVisible(c);

    mLayout = std::make_unique<TernBoxLayoutManager>(TernBoxLayoutManager::kLayoutVertical);
    // The vertical layout takes over the new row; the pointer kept here is only borrowed to fill
    // it.
    auto* nameRow = static_cast<TernBoxLayoutManager*>(
        mLayout->AddLayout(std::make_unique<TernBoxLayoutManager>(TernBoxLayoutManager::kLayoutHorizontal), 0, 0x20F0, 5));
    nameRow->AddComponent(&mLabel, 0, 0x8F0, 5)->AddComponent(&mName, 0, 0x8F0, 5);
    mLayout->AddComponent(&mSeparator, 0, 0x20F0, 5);
    auto* buttonRow = static_cast<TernBoxLayoutManager*>(
        mLayout->AddLayout(std::make_unique<TernBoxLayoutManager>(TernBoxLayoutManager::kLayoutHorizontal), 0, 0x2F0, 5));
    buttonRow->AddComponent(&mApply, 0, 0x8F0, 5)->AddComponent(&mCancel, 0, 0x8F0, 5);
    // Comes last because setSize calls resized, which can place the widgets only once mLayout is
    // complete.
    setSize(340, 100);
}

TernChoiseFilterNameDialog::~TernChoiseFilterNameDialog()
{
    mApply.removeListener(this);
    mCancel.removeListener(this);
}

// The text passes through UTF-8, so letters outside ASCII survive the conversion.
std::wstring TernChoiseFilterNameDialog::GetFilterName() const { return Utf8ToWide(mName.getText().toStdString()); }

void TernChoiseFilterNameDialog::paint(juce::Graphics& g) { g.fillAll(juce::Colours::white); }

void TernChoiseFilterNameDialog::resized()
{
    // Covers a resize that arrives before the constructor has created the layout.
    if (mLayout)
        mLayout->SetBounds(0, 0, getWidth(), getHeight());
}

void TernChoiseFilterNameDialog::buttonClicked(juce::Button* button)
{
    // Can be null, and is checked before each use; without a manager the buttons end nothing.
    OvDialogManager* manager = GetDialogManager();
    if (button == &mCancel) {
        if (manager)
            manager->EndDialog(0);
        return;
    }
    if (button != &mApply)
        return;
    // Only a text of length zero is refused: a single space counts as a name and ends the dialog
    // with 1.
    if (GetFilterName().empty()) {
        TernErrorManager::Instance().ShowWarning(L"Tern",
                                                 Translate(L"You should write the name of the filter to save."));
        return;
    }
    if (manager)
        manager->EndDialog(1);
}

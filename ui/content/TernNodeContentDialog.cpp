/*
 * Builds the text editing dialog, lays it out with nested box layouts and turns its buttons into a
 * result code for the dialog manager. The dialog stores nothing itself: text goes in through
 * SetText, and after the result 1 the caller can take it out with GetText.
 */
#include "TernNodeContentDialog.h"

#include "OvDialogManager.h"
#include "TernContentText.h"
#include "TernErrorManager.h"

TernNodeContentDialog::TernNodeContentDialog(const std::wstring& nodeName)
{
    using L = TernLayoutManager;
    mLabel.setName("lblNodeContent");
    mLabel.setText(ContentText(L"Content of :") + juce::String(nodeName.c_str()), juce::dontSendNotification);
    mLabel.setFont(juce::Font(15.0f));
    mLabel.setJustificationType(juce::Justification::centredLeft);
    mEditor.setName("teNodeContent");
    mEditor.setMultiLine(true, true);
    mEditor.setReturnKeyStartsNewLine(true);
    mEditor.setReadOnly(false);
    mEditor.setScrollbarsShown(true);
    mEditor.setCaretVisible(true);
    mOk.setName("btOk");
    mOk.setButtonText(ContentText(L"Ok"));
    mCancel.setName("btCancel");
    mCancel.setButtonText(ContentText(L"Cancel"));
    mOk.addListener(this);
    mCancel.addListener(this);
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&mLabel, &mEditor, &mSeparator, &mOk, &mCancel})
        addAndMakeVisible(c);

    // Vertical box: label, editor, separator, then a nested horizontal box with the two buttons.
    // It must exist before the setSize at the end, whose resized() call does the first layout.
    mLayout = std::make_unique<TernBoxLayoutManager>(TernBoxLayoutManager::kLayoutVertical);
    mLayout->AddComponent(&mLabel, 0, 0x20F0, 3);
    mLayout->AddComponent(&mEditor, 1, 0x20F0, 3);
    mLayout->AddComponent(&mSeparator, 0, 0x20F0, 3);
    // The outer layout owns the nested one; this plain pointer only serves to add the buttons.
    auto* buttons = static_cast<TernBoxLayoutManager*>(mLayout->AddLayout(
        std::make_unique<TernBoxLayoutManager>(TernBoxLayoutManager::kLayoutHorizontal), 0,
        L::kLayoutAlignRight | L::kLayoutMargins, 3));
    mOk.setSize(80, 24);
    mCancel.setSize(80, 24);
    buttons->AddComponent(&mOk, 0, L::kLayoutFixedSize | L::kLayoutMargins, 2);
    buttons->AddComponent(&mCancel, 0, L::kLayoutFixedSize | L::kLayoutMargins, 2);
    mLabel.setSize(kWidth, 24);
    setSize(kWidth, kHeight);
}

TernNodeContentDialog::~TernNodeContentDialog()
{
    mOk.removeListener(this);
    mCancel.removeListener(this);
}

void TernNodeContentDialog::SetText(const std::wstring& text)
{
    // False: the editor sends no change message for text set by the program.
    mEditor.setText(juce::String(text.c_str()), false);
}

std::wstring TernNodeContentDialog::GetText() const
{
    return mEditor.getText().toWideCharPointer();
}

void TernNodeContentDialog::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(237, 239, 241));
}

void TernNodeContentDialog::resized()
{
    if (mLayout)
        mLayout->SetBounds(0, 0, getWidth(), getHeight());
}

void TernNodeContentDialog::buttonClicked(juce::Button* button)
{
    // Without a manager there is nothing to end, so both buttons then leave the dialog as it is;
    // the check for empty text still runs.
    OvDialogManager* manager = GetDialogManager();
    if (button == &mCancel) {
        if (manager)
            manager->EndDialog(0);
        return;
    }
    if (button != &mOk)
        return;
    // Only a text of length zero is refused: a single space or line break passes.
    if (mEditor.getText().isEmpty()) {
        TernErrorManager::Instance().ShowWarning(Translate(L"Tern"), Translate(L"The node content can't empty."));
        return; // the dialog stays
    }
    if (manager)
        manager->EndDialog(1);
}

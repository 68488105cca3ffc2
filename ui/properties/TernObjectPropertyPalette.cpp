/*
 * Hosts the property component and an import button that acts on the kind chosen in it. PostInit
 * creates both and registers the panel as listener; ObjectPropertyChanged then keeps the current
 * kind, which the button's click uses. The remembered front document decides whether a selection
 * update repeats the last search. Both children are null until PostInit, so the other methods test
 * them first.
 */
#include "TernObjectPropertyPalette.h"

#include "TernPropertiesText.h"
#include "OvTranslate.h"
#include "TernLoginData.h"
#include "TernObjectProperty.h"
#include "TernPrivileges.h"

#include "ui/SelectionManager.h"

namespace {
// Without a selection manager the result is a default reference, which Refresh compares like any
// other document.
host::UIDRef FrontDocument()
{
    const host::SelectionManager* selection = host::SelectionManager::Get();
    return selection ? selection->GetContextDocument() : host::UIDRef();
}
} // namespace

TernObjectPropertyPalette::TernObjectPropertyPalette()
{
    setOpaque(true);
    setEnabled(false);
    setComponentID("SelectorPalette");
    // The document is recorded before StartPalette, which may run PostInit at once, so the first
    // Refresh compares with the state at construction.
    mFrontDocument = FrontDocument();
    StartPalette();
}

TernObjectPropertyPalette::~TernObjectPropertyPalette()
{
    EndPalette();
    // The listener is removed while the button still exists; removing it after the reset would use
    // a deleted button.
    if (mImport)
        mImport->removeListener(this);
    mImport.reset();
    mContent.reset();
}

void TernObjectPropertyPalette::Refresh()
{
    const host::UIDRef front = FrontDocument();
    if (front == mFrontDocument)
        return;
    // Remembered even when there is no content yet, so a change seen before PostInit does not
    // cause a search later.
    mFrontDocument = front;
    if (mContent)
        mContent->RefreshResults();
}

void TernObjectPropertyPalette::RefreshAfterCheckOut()
{
    mFrontDocument = FrontDocument();
    if (mContent)
        mContent->RefreshResults();
}

void TernObjectPropertyPalette::PostInit()
{
    if (mContent)
        return;
    mImport = std::make_unique<juce::TextButton>();
    mImport->setButtonText(PropertyText(L"Import"));
    addAndMakeVisible(*mImport);
    mImport->addListener(this);
    mContent = std::make_unique<TernObjectPropertyComponent>(nullptr);
    addAndMakeVisible(*mContent);
    mContent->AddObjectPropertyListener(this);
    if (!TernLoginData::Instance().IsOffline() &&
        TernPrivileges::Instance().HasPrivilege(TernObjectPropertyComponent::kPalettePrivilege, 0, 0)) {
        mContent->SetStatusEnabled(true);
        setEnabled(true);
    }
    // The panel may have received its size before the children existed, so they are laid out now.
    resized();
}

void TernObjectPropertyPalette::ObjectPropertyChanged(TernObjectProperty* objectProperty)
{
    // Stored before the null test, so a null kind clears the current one and later clicks do
    // nothing.
    mCurrent = objectProperty;
    if (!objectProperty || !mImport || !mContent)
        return;
    mImport->setButtonText(juce::String((Translate(L"Import ") + objectProperty->GetTitle()).c_str()));
    mImport->setEnabled(objectProperty->CanImport());
    mContent->SetResultKind(objectProperty->GetObjectKind());
}

void TernObjectPropertyPalette::paint(juce::Graphics& g) { g.fillAll(juce::Colours::white); }

void TernObjectPropertyPalette::resized()
{
    // The bottom 32 pixels belong to the button. At height 400 the content ends at 368 and the
    // button spans 372 to 396, leaving 4 pixels above and below.
    if (mContent)
        mContent->setBounds(0, 0, getWidth(), getHeight() - 32);
    if (mImport)
        mImport->setBounds(8, getHeight() - 28, 120, 24);
}

void TernObjectPropertyPalette::buttonClicked(juce::Button* button)
{
    if (button != mImport.get() || !mCurrent)
        return;
    mCurrent->Import();
}

#include "TernObjectPropertyPalette.h"

#include "TernPropertiesText.h"
#include "OvPostInitManager.h"
#include "OvTranslate.h"
#include "TernLoginData.h"
#include "TernObjectProperty.h"
#include "TernPrivileges.h"

TernObjectPropertyPalette::TernObjectPropertyPalette()
{
    setOpaque(true);
    setEnabled(false);
    setComponentID("SelectorPalette");
    if (!OvPostInitManager::GetInstance().Register(this))
        PostInit();
}

TernObjectPropertyPalette::~TernObjectPropertyPalette()
{
    OvPostInitManager::GetInstance().Unregister(this);
    if (mImport)
        mImport->removeListener(this);
    mImport.reset();
    mContent.reset();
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
    resized();
}

void TernObjectPropertyPalette::ObjectPropertyChanged(TernObjectProperty* objectProperty)
{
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

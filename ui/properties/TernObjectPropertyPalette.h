// The object-property palette's panel: the object property component and, below it, an
// "Import" button that imports objects of the kind chosen in the component (libraries:
// library files), on white. The panel starts disabled (component ID "SelectorPalette")
// and builds its content after TernDesk's start-up (OvPostInitManager; at once when
// start-up is over). It is enabled, and the component's panel state switched on, only
// online with privilege 1087. The button follows the chosen kind: "Import " and the
// kind's title, enabled by the kind's CanImport; a click before any kind was chosen does
// nothing. After a selection update that finds another front document than the last one
// (an order opened or closed one: a check-out, a check-in) the result list's last search
// runs again, so the listed objects and their properties show their new state. Message
// thread only.
#pragma once

#include "JuceIDPanel.h"
#include "TernObjectPropertyComponent.h"
#include "TernSingleInstancePalette.h"

#include "core/HostIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TernObjectProperty;

class TernObjectPropertyPalette : public JuceIDPanel,
                                  public TernSingleInstancePalette<TernObjectPropertyPalette>,
                                  public TernObjectPropertyComponent::ObjectPropertyListener,
                                  private juce::Button::Listener {
public:
    TernObjectPropertyPalette();
    ~TernObjectPropertyPalette() override;

    // After a selection update: with another front document than at the last call (or at
    // construction), TernObjectPropertyComponent::RefreshResults.
    void Refresh();
    // After a check-out: TernObjectPropertyComponent::RefreshResults whatever the front
    // document, which is remembered so that the selection update does not search again.
    void RefreshAfterCheckOut();

    // Builds the button and the content, switches the panel state on and enables the
    // palette when allowed, lays out. Runs once.
    void PostInit() override;
    void ObjectPropertyChanged(TernObjectProperty* objectProperty) override;

    // Null before PostInit.
    TernObjectPropertyComponent* GetContent() const { return mContent.get(); }
    juce::TextButton* GetImportButton() const { return mImport.get(); }
    TernObjectProperty* GetCurrentObjectProperty() const { return mCurrent; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void buttonClicked(juce::Button* button) override;

    std::unique_ptr<juce::TextButton> mImport;
    std::unique_ptr<TernObjectPropertyComponent> mContent;
    TernObjectProperty* mCurrent = nullptr; // owned by TernObjectPropertyMgr
    host::UIDRef mFrontDocument;
};

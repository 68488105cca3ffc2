// The create-EI dialog: name, EI type, XML schema and template flag of a new EI made of
// the selected page items. The types (ids above 100 only) come from the server at
// construction, a type's schemas when it is chosen, its default schema selected. The
// dialog proposes "<type>_<n>_p<page>" (TernMakeEiName) as the name until the user types
// another; clearing the name lets the next type change fill it again.
//
// OK (Return) ends the dialog with 1 once a name that is not only white space, a schema
// and a type are given, checked in that order, each refusal told in a warning box; Cancel
// (Escape) ends it with 0. The caller calls SetTarget, runs the dialog (RunModalDialog,
// not resizable) and on 1 reads GetName, GetTypeId, GetSchemaId and IsTemplate. Besides
// the two lists the dialog sends nothing to the server. Message thread only.
#pragma once
#include "OvJuceDialogComponent.h"
#include "TernComboBox.h"
#include "core/HostIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

class TernCreateEIComponent : public OvJuceDialogComponent,
                              public TernComboBox::Listener,
                              public juce::Button::Listener {
public:
    // A combo box that leaves the Return key to the dialog's OK button.
    class ComboBoxNoReturnKey : public TernComboBox {
    public:
        using TernComboBox::TernComboBox;
        bool keyPressed(const juce::KeyPress& key) override;
    };

    // Builds the window (400 x 200) and loads the EI types.
    TernCreateEIComponent();
    ~TernCreateEIComponent() override;

    // The document and the page the EI is made on; proposes the name.
    void SetTarget(const host::UIDRef& document, int32_t pageId, const std::wstring& pageName);

    std::wstring GetName() const;
    int32_t GetTypeId() const;   // 0 when none is chosen
    int32_t GetSchemaId() const; // 0 when none is chosen
    bool IsTemplate() const;

    // Return is OK and Escape Cancel wherever the focus is in the dialog (the name editor
    // and the boxes pass both keys on; a text editor passes no key state on to button
    // shortcuts, so the content handles them).
    bool keyPressed(const juce::KeyPress& key) override;
    void buttonClicked(juce::Button* button) override;
    void ComboBoxChanged(TernComboBox* combo) override;
    void resized() override;

private:
    void LoadTypes();
    void LoadSchemas(int32_t typeId);
    void UpdateDefaultName();
    // Null when OK may end the dialog; else the English text of the refusal.
    const wchar_t* Refusal() const;
    // Shows the refusal, if any; true when the dialog may end with OK.
    bool Validate();

    juce::TextEditor mNameEditor{"new text editor"};
    juce::Label mNameLabel{"name label"};
    juce::Label mSchemaLabel{"schema label"};
    ComboBoxNoReturnKey mSchemaCombo{"schema combo"};
    juce::Label mTypeLabel{"type label"};
    ComboBoxNoReturnKey mTypeCombo{"type combo"};
    juce::ToggleButton mTemplateToggle; // "template check", without text
    juce::Label mTemplateLabel{"template label"};
    juce::TextButton mOkButton{"ok button"};
    juce::TextButton mCancelButton{"cancel button"};

    std::wstring mLastGeneratedName;
    host::UIDRef mTargetDocument;
    int32_t mTargetPageId = 0;
    std::wstring mTargetPageName;
};

// The import palette's content: binds the page items selected in the front document to
// the server's virtual paths. The combo box shows and sets the virtual path id of the
// selected items (a group's members, not inline items), the text editor "teRegister"
// their registration tag, written into every selected item on every change; a value that
// differs among them shows as "(multiple values)". "Import" downloads and places the
// virtual-path file of every selected item (of every item of the document, when the user
// agrees, if none is selected). The document served is the last one UpdateFromDocument
// took: a server document (id not 0) of kind 1 or 3; another disables "Import". Main
// thread only.
#pragma once

#include "core/HostIds.h"
#include "document/LxPageItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

class LxDocument;

class TernImportComponent : public juce::Component,
                            public juce::ComboBox::Listener,
                            public juce::TextEditor::Listener,
                            public juce::Button::Listener {
public:
    TernImportComponent();
    ~TernImportComponent() override;

    // Nothing when `ceId` is the one loaded. Otherwise empties the combo box and the
    // editor and fills the combo box with the virtual paths of configuration `ceId`
    // (every configuration's, in turn, for 0), as (name, id), in the server's order.
    void LoadVirtualPaths(int32_t ceId);
    // Takes `document` (see the class comment) and shows the values of its selected items:
    // none selected, nothing shown. Values that agree show as they are, and the combo box's
    // nothing-selected text is then "(there are no virtual paths selected)" again.
    void UpdateFromDocument(const LxDocument& document);
    // The click of "Import": places the files, then tells "Import complete." (with the
    // number of items whose file could not be placed, if any). Lets no exception out.
    void Import();

    const host::UIDRef& GetDocument() const { return mDocument; }
    int32_t GetCeId() const { return mCeId; }
    juce::ComboBox& GetVirtualPathCombo() { return mVirtualPath; }
    juce::TextEditor& GetRegistrationEditor() { return mRegistration; }
    juce::TextButton& GetImportButton() { return mImport; }

    void resized() override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void buttonClicked(juce::Button* button) override;

private:
    // The page items selected in the served document (groups descended, no inline items).
    std::vector<LxPageItem> SelectedItems() const;

    juce::Label mVirtualPathLabel;
    juce::ComboBox mVirtualPath;
    juce::Label mRegistrationLabel;
    juce::TextEditor mRegistration;
    juce::TextButton mImport;
    host::UIDRef mDocument;
    int32_t mCeId = -1;
};

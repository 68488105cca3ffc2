// The "Query parameters" dialog content (600 x 400): a table with one row per parameter
// (its name, then its editor's widget over its display value) above a separator and
// the buttons Ok (Return) and Cancel (Escape), which end the running dialog with 1 and
// 0. The values typed go straight into the editors, which the caller owns and which
// must outlive the dialog; the dialog copies nothing and checks nothing.
#pragma once

#include "OvJuceDialogComponent.h"
#include "OvStaticLineComponent.h"
#include "TernQueryParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class TernQueryPramsDlg : public OvJuceDialogComponent,
                          public juce::Button::Listener,
                          public juce::TableListBoxModel {
public:
    // The table. A JUCE list box takes the key-down of Return for itself, which would keep
    // it from the Ok button's shortcut while an editor in the table has the focus; this one
    // passes it on.
    class ParameterTable : public juce::TableListBox {
    public:
        using juce::TableListBox::TableListBox;
        bool keyStateChanged(bool isKeyDown) override;
    };

    explicit TernQueryPramsDlg(const std::vector<std::unique_ptr<TernQueryParameter>>& parameters);
    ~TernQueryPramsDlg() override;

    ParameterTable& GetTable() { return *mTable; }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    // Column 2 holds a new widget of the row's editor (the earlier one deleted first).
    juce::Component* refreshComponentForCell(int row, int column, bool selected,
                                             juce::Component* existing) override;

private:
    const std::vector<std::unique_ptr<TernQueryParameter>>& mParameters;
    std::unique_ptr<ParameterTable> mTable;
    std::unique_ptr<juce::TextButton> mOk;
    std::unique_ptr<juce::TextButton> mCancel;
    std::unique_ptr<OvStaticLineComponent> mSeparator;
};

// What a list model tells its listeners. Every call names the model it comes from.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OvSimpleListBoxModel;

class OvSimpleListBoxModelListener {
public:
    virtual ~OvSimpleListBoxModelListener() = default;
    virtual void SelectedRowsChanged(int lastRowSelected, OvSimpleListBoxModel* model) = 0;
    virtual void ItemClicked(int row, const juce::MouseEvent& event, OvSimpleListBoxModel* model) = 0;
    virtual void ItemDoubleClicked(int row, const juce::MouseEvent& event, OvSimpleListBoxModel* model) = 0;
    virtual void ItemCheckChanged(int row, bool checked, OvSimpleListBoxModel* model) = 0;
};

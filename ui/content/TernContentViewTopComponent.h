// The upper half of the content tree view: the tree (white, items open by default) and
// the list of element names the schema allows under the selected element, side by side
// with a resizer bar between them (tree 70 %, list 30 %, each at least 20 pixels).
#pragma once

#include "TernXMLTreeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TernContentViewTopComponent : public juce::Component {
public:
    explicit TernContentViewTopComponent(juce::ListBoxModel* namesModel);
    ~TernContentViewTopComponent() override;

    TernXMLTreeView& GetTree() { return mTree; }
    juce::ListBox& GetList() { return mList; }

    void resized() override;
    // A one-pixel frame around the tree in the look and feel's list-box outline colour.
    void paintOverChildren(juce::Graphics& g) override;

private:
    juce::StretchableLayoutManager mLayout;
    TernXMLTreeView mTree;
    juce::StretchableLayoutResizerBar mBar;
    juce::ListBox mList;
};

/*
 * Puts the tree, a draggable divider and the name list side by side through one stretchable layout
 * manager, which the bar also moves, and draws the tree's frame itself on top of the children.
 */
#include "TernContentViewTopComponent.h"

namespace {

const juce::Colour kOutline = juce::Colours::black.withAlpha(0.5f);

} // namespace

TernContentViewTopComponent::TernContentViewTopComponent(juce::ListBoxModel* namesModel)
    : mBar(&mLayout, 1, true), mList("ElementNames", namesModel)
{
    mTree.setColour(juce::ListBox::outlineColourId, kOutline);
    mList.setColour(juce::ListBox::outlineColourId, kOutline);
    mList.setOutlineThickness(1);
    mLayout.setItemLayout(0, 20, -1.0, -0.7);
    mLayout.setItemLayout(1, 8, 8, 8);
    mLayout.setItemLayout(2, 20, -1.0, -0.3);
    addAndMakeVisible(mTree);
    addAndMakeVisible(mBar);
    addAndMakeVisible(mList);
}

TernContentViewTopComponent::~TernContentViewTopComponent() = default;

void TernContentViewTopComponent::resized()
{
    // The order must match the layout indexes set in the constructor; the bar was built with index
    // 1, so it has to stay second.
    juce::Component* items[] = {&mTree, &mBar, &mList};
    mLayout.layOutComponents(items, 3, 0, 0, getWidth(), getHeight(), false, true);
}

void TernContentViewTopComponent::paintOverChildren(juce::Graphics& g)
{
    g.setColour(getLookAndFeel().findColour(juce::ListBox::outlineColourId));
    g.drawRect(mTree.getBounds(), 1);
}

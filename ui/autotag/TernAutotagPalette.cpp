/*
 * Hosts the content component and passes selection changes and document closing on to it.
 * SelectionChanged turns the layout selection into page items and hands over an empty list when
 * there is nothing to show, which clears the previous items; the enabled state is taken from the
 * login data in PostInit and whenever UpdateEnabledState is called.
 */
#include "TernAutotagPalette.h"

#include "TernLoginData.h"
#include "document/ILxItemSuite.h"

#include "app/LayoutSelection.h"
#include "core/InterfacePtr.h"

#include <algorithm>

TernAutotagPalette::TernAutotagPalette(TernAutotagDefaultValues* defaults) : mContent(defaults)
{
    setName("TernAutotagPalette");
    // Opaque promises JUCE that paint covers the whole area, which the fillAll there does.
    setOpaque(true);
    setEnabled(false);
    addAndMakeVisible(mContent);
    StartPalette();
}

void TernAutotagPalette::SelectionChanged(const host::LayoutSelection* selection)
{
    std::vector<LxPageItem> items;
    host::InterfacePtr<ILxItemSuite> suite =
        selection ? selection->QuerySuite<ILxItemSuite>() : host::InterfacePtr<ILxItemSuite>();
    if (suite && !suite->IsSelectionEmpty()) {
        host::UIDList selected;
        suite->GetSelectedItems(selected);
        for (size_t i = 0; i < selected.size(); ++i)
            items.emplace_back(selected.GetRef(i));
    }
    mContent.SetSelectedItems(items);
}

void TernAutotagPalette::RegionSelectionChanged(TernAutotagLayer* layer) { mContent.SetRegionSelection(layer); }

void TernAutotagPalette::DocumentClosing(const host::Database* db) { mContent.ForgetDocument(db); }

void TernAutotagPalette::UpdateEnabledState() { setEnabled(!TernLoginData::Instance().IsOffline()); }

void TernAutotagPalette::PostInit() { UpdateEnabledState(); }

juce::Point<int> TernAutotagPalette::ConstrainDimensions(juce::Point<int> size) const
{
    // Each dimension is raised separately: 200 by 224 becomes 250 by 225, and 300 by 225 stays.
    return {std::max(size.x, kMinWidth), size.y <= kMinHeight - 1 ? kMinHeight : size.y};
}

void TernAutotagPalette::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

void TernAutotagPalette::resized() { mContent.setBounds(getLocalBounds()); }

/*
 * Turns the current selection into a read-only text for display. SelectionChanged hands its
 * arguments to the static Describe, which tries a text target first, then the selected boxes, then
 * the front page of the document, and the answer replaces the editor's whole content. Describe
 * reads no palette state, so it can be called without an open palette. The panel and its editor
 * are enabled and disabled together.
 */
#include "TernToolInfoPalette.h"

#include "TernLoginData.h"
#include "document/ILxItemSuite.h"
#include "document/IOvLxTextSuite.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "document/LxTagInfo.h"

#include "core/InterfacePtr.h"
#include "ui/SelectionManager.h"

#include <algorithm>

void TernToolInfoPalette::ClearText()
{
    if (TernToolInfoPalette* palette = GetInstance())
        palette->mText.setText({}, juce::sendNotification);
}

TernToolInfoPalette::TernToolInfoPalette()
{
    setName("ToolInfoPalette");
    setEnabled(false);
    mText.setMultiLine(true, true);
    mText.setReturnKeyStartsNewLine(false);
    mText.setReadOnly(true);
    mText.setPopupMenuEnabled(true);
    mText.setCaretVisible(true);
    // Disabled like the panel itself until PostInit runs UpdateEnabledState.
    mText.setEnabled(false);
    addAndMakeVisible(mText);
    StartPalette();
}

std::wstring TernToolInfoPalette::Describe(const host::UIDRef& front, host::SelectionManager* selection)
{
    host::InterfacePtr<IOvLxTextSuite> text;
    host::InterfacePtr<ILxItemSuite> items;
    if (selection) {
        text = selection->QuerySuite<IOvLxTextSuite>();
        items = selection->QuerySuite<ILxItemSuite>();
    }
    // The text suite forwards from the layout selection too: only a text target counts.
    if (text && text->HasTextTarget()) {
        LxTagInfo info;
        static_cast<void>(text->GetTagInfo(info)); // a selection without tag leaves it empty
        return info.Dump();
    }
    if (items && !items->IsSelectionEmpty()) {
        std::wstring described;
        host::UIDList selected;
        items->GetSelectedItems(selected);
        for (size_t i = 0; i < selected.size(); ++i)
            described += LxPageItem(selected.GetRef(i)).GetInfoText();
        LxTagCajaInfo box;
        items->GetTag(box);
        // Index 0 means there is no box tag to show, and the text then ends with the item records.
        if (box.GetIndex() != 0) {
            // The box tag is copied into an LxTagInfo so that it prints through the same Dump as a
            // text tag.
            LxTagInfo info;
            info.name = box.GetName();
            info.hasTag = true;
            info.hasMultipleTags = false;
            info.index = box.GetIndex();
            info.objectType = box.GetObjectType();
            info.objectId = box.GetObjectId();
            described += info.Dump();
        }
        return described;
    }
    // Reached only without a text target and without a selected box.
    if (front.IsNull())
        return {};
    const LxPage page = LxDocument(front).GetFrontPage();
    return page.IsValid() ? page.DebugText() : std::wstring();
}

void TernToolInfoPalette::SelectionChanged(const host::UIDRef& front, host::SelectionManager* selection)
{
    mText.setText(juce::String(Describe(front, selection).c_str()), juce::sendNotification);
}

void TernToolInfoPalette::UpdateEnabledState()
{
    const bool enabled = !TernLoginData::Instance().IsOffline();
    setEnabled(enabled);
    mText.setEnabled(enabled);
}

void TernToolInfoPalette::PostInit() { UpdateEnabledState(); }

juce::Point<int> TernToolInfoPalette::ConstrainDimensions(juce::Point<int> size) const
{
    // Each side is raised on its own: 100 x 200 becomes 140 x 200.
    return {std::max(size.x, kMinWidth), std::max(size.y, kMinHeight)};
}

void TernToolInfoPalette::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
}

// Leaves a margin of 5 on every side: a 140 x 50 panel gives a 130 x 40 editor.
void TernToolInfoPalette::resized() { mText.setBounds(5, 5, getWidth() - 10, getHeight() - 10); }

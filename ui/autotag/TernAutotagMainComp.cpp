/*
 * Shows the current page items and regions in the palette's controls and writes the user's edits
 * back to them. A selection arrives through SetSelectedItems or SetRegionSelection, is kept in
 * mItems or mRegions, and is displayed with notifications suppressed, so displaying it never
 * counts as an edit. The listener callbacks go the other way: the combo writes types to mItems,
 * while the region controls branch on mEditingDefaults and either save mDefaults or change the
 * entries of mRegions and call RegionsChanged. SetRegionSelection has to run again when the
 * layer's selection changes, since mRegions holds plain pointers.
 */
#include "TernAutotagMainComp.h"

#include "OvAnnotDefaultValues.h"
#include "OvColourSelectorDialog.h"
#include "OvMessageBoxes.h"
#include "OvOverlayText.h"
#include "SCMasterDataCommands.h"
#include "TernAutotagDefaultValues.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "annotations/ITernAutotagDoc.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegionShape.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"

#include <algorithm>

namespace {

// Whole steps up to 100, a limit JUCE applies to setValue too: a region with 150 cells is
// displayed as 100. The minimum differs because 0 in the cell spinner stands for regions whose
// counts differ, while the order spinner has no such value and starts at 1.
void SetUpSpinner(juce::Slider& slider, const char* name, double minimum)
{
    slider.setName(name);
    slider.setSliderStyle(juce::Slider::IncDecButtons);
    slider.setRange(minimum, 100, 1);
}

uint32_t WordOf(const OvAnnotColour& c) { return OvAnnotDefaultValues::ToWord(c); }

} // namespace

// Starts in defaults mode: mEditingDefaults is true and ShowDefaults fills the controls, so edits
// made before a selection is reported go to mDefaults. That reference must stay valid as long as
// the component lives.
TernAutotagMainComp::TernAutotagMainComp(TernAutotagDefaultValues* defaults)
    : mDefaults(defaults ? *defaults : TernAutotagDefaultValues::Instance())
{
    mTypeLabel.setName("tagtypelabel");
    mTypeLabel.setText(OverlayText(L"Autotag:"), juce::dontSendNotification);
    mTypeCombo.setName("tagtypecombo");
    mTypeCombo.setEnabled(false);
    mTypeCombo.addListener(this);
    mGroup.setName("group");
    mGroup.setText(OverlayText(L"Region"));
    mHorizontal.setButtonText(OverlayText(L"Horizontal"));
    mHorizontal.setName(mHorizontal.getButtonText());
    mVertical.setButtonText(OverlayText(L"Vertical"));
    mVertical.setName(mVertical.getButtonText());
    for (juce::ToggleButton* t : {&mHorizontal, &mVertical}) {
        // The shared group id makes JUCE switch one toggle off when the other is switched on.
        t->setRadioGroupId(1);
        t->addListener(this);
    }
    mCellsLabel.setName("numcolumnslabel");
    mCellsLabel.setText(OverlayText(L"Columns:"), juce::dontSendNotification);
    mOrderLabel.setName("orderlabel");
    mOrderLabel.setText(OverlayText(L"Order:"), juce::dontSendNotification);
    mColourLabel.setName("Colour");
    mColourLabel.setText(OverlayText(L"Colour:"), juce::dontSendNotification);
    SetUpSpinner(mCells, "numcolumns", 0);
    SetUpSpinner(mOrder, "order", 1);
    mCells.addListener(this);
    mOrder.addListener(this);
    mColourButton.setButtonText("...");
    mColourButton.setName("...");
    mColourButton.addListener(this);
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &mTypeLabel, &mTypeCombo, &mGroup, &mHorizontal, &mVertical, &mCellsLabel, &mCells, &mOrderLabel,
             &mOrder, &mColourLabel, &mSwatch, &mColourButton})
        addAndMakeVisible(*c);
    ShowDefaults();
    PostInitAfterStartup();
}

// Each addListener of the constructor is undone here; a control that gains a listener there needs
// its removal here.
TernAutotagMainComp::~TernAutotagMainComp()
{
    mTypeCombo.removeListener(this);
    for (juce::Button* b : std::initializer_list<juce::Button*>{&mHorizontal, &mVertical, &mColourButton})
        b->removeListener(this);
    mCells.removeListener(this);
    mOrder.removeListener(this);
}

void TernAutotagMainComp::PostInit()
{
    if (!TernLoginData::Instance().IsOffline())
        LoadTypes();
}

void TernAutotagMainComp::LoadTypes()
{
    mTypeCombo.clear(juce::dontSendNotification);
    // JUCE reserves id 0 for "nothing selected", so combo ids are type ids plus one: type 0 is
    // item 1, type 7 is item 8. Added before the server call so that it survives a failure.
    mTypeCombo.addItem(OverlayText(L"none"), 1);
    SCGetAutotagTypes command;
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return; // reported by the call
    for (int i = 0; i < command.GetRecordCount(); ++i) {
        SDAutotagType type;
        // A type id of -1 would become the reserved combo id 0, so negative ids are left out, as
        // are records that cannot be read.
        if (command.GetRecord(i, type) && type.GetAutotagTypeId() >= 0)
            mTypeCombo.addItem(juce::String(type.GetName().c_str()), type.GetAutotagTypeId() + 1);
    }
}

void TernAutotagMainComp::SetSelectedItems(const std::vector<LxPageItem>& items)
{
    mItems = items;
    ShowItemTypes();
}

// Rebuilds the region list from the layer's selection and picks the editing mode from the result.
// A layer whose selection holds no region is still remembered in mLayer, but edits then go to the
// defaults.
void TernAutotagMainComp::SetRegionSelection(TernAutotagLayer* layer)
{
    mLayer = layer;
    mRegions.clear();
    if (layer)
        for (TernAutotagShape* shape : layer->GetSelection())
            if (shape->GetKind() == TernAutotagShape::kRegion)
                mRegions.push_back(static_cast<TernAutotagRegionShape*>(shape));
    // The callbacks test this flag rather than mRegions, so it has to be updated together with the
    // list.
    mEditingDefaults = mRegions.empty();
    if (mEditingDefaults)
        ShowDefaults();
    ShowRegions();
}

// Has to run while the layer still exists, because the layer is asked for its spread to find out
// which document it belongs to.
void TernAutotagMainComp::ForgetDocument(const host::Database* db)
{
    const auto before = mItems.size();
    mItems.erase(std::remove_if(mItems.begin(), mItems.end(),
                                [db](const LxPageItem& item) { return item.GetUIDRef().db == db; }),
                 mItems.end());
    // Items of other documents stay selected; the combo is refreshed only when something was
    // removed, since the remaining items may now agree on one type.
    if (mItems.size() != before)
        ShowItemTypes();
    if (mLayer && mLayer->GetSpread().db == db)
        SetRegionSelection(nullptr);
}

// Three cases: no items blanks and disables the combo, one common type selects its entry, and
// differing types show a text that belongs to no entry. Items of types 4 and 4 select id 5; types
// 4 and 6 show the text.
void TernAutotagMainComp::ShowItemTypes()
{
    mTypeCombo.setEnabled(!mItems.empty());
    if (mItems.empty()) {
        mTypeCombo.setSelectedId(0, juce::dontSendNotification);
        return;
    }
    const int32_t first = mItems.front().GetAutotagId();
    const bool same = std::all_of(mItems.begin(), mItems.end(),
                                  [first](const LxPageItem& item) { return item.GetAutotagId() == first; });
    if (same)
        mTypeCombo.setSelectedId(first + 1, juce::dontSendNotification);
    else
        mTypeCombo.setText(OverlayText(L"(multiple)"), juce::dontSendNotification);
}

// Recurses depth first. For a group A holding an item B and a group C that holds D, the types are
// set in the order B, D, C, A.
void TernAutotagMainComp::ApplyItemType(const LxPageItem& item, int32_t type)
{
    if (item.IsGroup()) {
        std::vector<KdPageItem> children;
        item.GetChildren(children, false);
        for (const KdPageItem& child : children)
            ApplyItemType(LxPageItem(child), type);
    }
    LxPageItem(item).SetAutotagId(type);
}

void TernAutotagMainComp::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo != &mTypeCombo)
        return;
    const int selected = mTypeCombo.getSelectedId();
    // Reverses the shift made in LoadTypes: item 8 gives type 7, and item 1 gives type 0. Id 0,
    // which means no entry is selected, also gives type 0 instead of -1.
    const int32_t type = selected > 0 ? selected - 1 : 0;
    for (const LxPageItem& item : mItems)
        ApplyItemType(item, type);
}

void TernAutotagMainComp::SetCellsBox(uint32_t background, uint32_t text)
{
    mCells.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colour(background));
    mCells.setColour(juce::Slider::textBoxTextColourId, juce::Colour(text));
}

// Keeps mColour and the swatch in step; mColour is also the colour the selector dialog opens with.
void TernAutotagMainComp::ShowColour(uint32_t argb)
{
    mColour = argb;
    mSwatch.setColour(juce::Label::backgroundColourId, juce::Colour(argb));
    mSwatch.repaint();
}

void TernAutotagMainComp::ShowDefaults()
{
    mHorizontal.setToggleState(!mDefaults.vertical, juce::dontSendNotification);
    mVertical.setToggleState(mDefaults.vertical, juce::dontSendNotification);
    mCellsLabel.setText(OverlayText(mDefaults.vertical ? L"Columns:" : L"Rows:"), juce::dontSendNotification);
    mCells.setValue(mDefaults.cellCount, juce::dontSendNotification);
    ShowColour(mDefaults.colour);
    mOrder.setValue(mDefaults.order, juce::dontSendNotification);
    // A selection of regions with differing orders may have left the spinner disabled.
    mOrder.setEnabled(true);
    SetCellsBox(0xFFFFFFFFu, 0xFF000000u);
}

// Expects mRegions to be current. Each property is compared on its own, so regions may show a
// common colour beside differing cell counts.
void TernAutotagMainComp::ShowRegions()
{
    if (mRegions.empty()) {
        SetCellsBox(0xFFFFFFFFu, 0xFF000000u);
        return;
    }
    const TernAutotagRegionShape& first = *mRegions.front();
    // True when some region's value is not that of the first: counts 3, 3 and 5 differ, and a
    // single region never does.
    auto differ = [&](auto value) {
        return std::any_of(mRegions.begin(), mRegions.end(),
                           [&](const TernAutotagRegionShape* r) { return value(*r) != value(first); });
    };
    if (differ([](const TernAutotagRegionShape& r) { return r.IsVertical(); })) {
        // Switching a radio button off from code does not switch its partner on, so both can be
        // off. The cells label keeps its last text.
        mHorizontal.setToggleState(false, juce::dontSendNotification);
        mVertical.setToggleState(false, juce::dontSendNotification);
    } else {
        mVertical.setToggleState(first.IsVertical(), juce::dontSendNotification);
        mHorizontal.setToggleState(!first.IsVertical(), juce::dontSendNotification);
        mCellsLabel.setText(OverlayText(first.IsVertical() ? L"Columns:" : L"Rows:"), juce::dontSendNotification);
    }
    if (differ([](const TernAutotagRegionShape& r) { return r.GetCellCount(); })) {
        mCells.setValue(0, juce::dontSendNotification);
        SetCellsBox(kGreyBox, kGreyText);
    } else {
        mCells.setValue(first.GetCellCount(), juce::dontSendNotification);
        SetCellsBox(0xFFFFFFFFu, 0xFF000000u);
    }
    if (differ([](const TernAutotagRegionShape& r) { return r.GetColour(); }))
        mSwatch.setColour(juce::Label::backgroundColourId, juce::Colour(0x00000000u));
    else
        ShowColour(WordOf(first.GetColour()));
    mSwatch.repaint();
    if (differ([](const TernAutotagRegionShape& r) { return r.GetOrder(); })) {
        mOrder.setEnabled(false);
    } else {
        mOrder.setValue(first.GetOrder(), juce::dontSendNotification);
        mOrder.setEnabled(true);
    }
}

// Called after the regions have been changed, so both the redraw and the saved block reflect the
// new values. Without a front document the redraw and the modified mark are skipped, but the layer
// is still saved.
void TernAutotagMainComp::RegionsChanged()
{
    host::Session* session = host::Session::Get();
    const host::UIDRef front = session ? session->GetFrontDocument() : host::UIDRef();
    if (!front.IsNull()) {
        if (host::InterfacePtr<ITernAutotagDoc> doc(front); doc)
            for (TernAutotagRegionShape* region : mRegions)
                doc->InvalidateShape(region);
        front.db->SetModified(true);
    }
    // A spread without its block keeps the change in memory only.
    if (mLayer)
        (void)mLayer->SaveToBlackBox();
}

// The label follows the orientation in both modes, as the cell count means columns when vertical
// and rows otherwise.
void TernAutotagMainComp::SetVerticalFromButton(bool vertical)
{
    mCellsLabel.setText(OverlayText(vertical ? L"Columns:" : L"Rows:"), juce::dontSendNotification);
    if (mEditingDefaults) {
        mDefaults.vertical = vertical;
        mDefaults.Save();
        return;
    }
    for (TernAutotagRegionShape* region : mRegions)
        region->SetVertical(vertical);
    RegionsChanged();
}

void TernAutotagMainComp::buttonClicked(juce::Button* button)
{
    if (button == &mHorizontal || button == &mVertical) {
        // The toggle being switched off can report a click as well; reacting only to the one that
        // is now on applies the new orientation once.
        if (button->getToggleState())
            SetVerticalFromButton(button == &mVertical);
        return;
    }
    if (button != &mColourButton)
        return;
    OvColourSelectorDialog dialog{juce::Colour(mColour)};
    // Cancelling leaves the swatch, the defaults and the regions as they were.
    if (RunModalDialog(dialog, Translate(L"Select color"), false) != OvColourSelectorDialog::kAccepted)
        return;
    const juce::Colour chosen = dialog.GetColour();
    ShowColour(chosen.getARGB());
    if (mEditingDefaults) {
        mDefaults.SetColour(chosen.getARGB());
        mDefaults.Save();
        return;
    }
    // Regions take channels from 0 to 1, while the defaults take the packed word: 0x80FF0000
    // becomes red 1.0, green 0, blue 0 and alpha 128/255, about 0.5.
    for (TernAutotagRegionShape* region : mRegions)
        region->SetColour(chosen.getRed() / 255.0, chosen.getGreen() / 255.0, chosen.getBlue() / 255.0,
                          chosen.getAlpha() / 255.0);
    RegionsChanged();
}

void TernAutotagMainComp::sliderValueChanged(juce::Slider* slider)
{
    if (slider == &mCells) {
        // The range allows 0 only for displaying differing counts, so an entered 0 is raised to 1.
        // No notification is sent, or this callback would be entered again.
        if (mCells.getValue() < 1)
            mCells.setValue(1, juce::dontSendNotification);
        const auto cells = static_cast<int32_t>(mCells.getValue());
        if (mEditingDefaults) {
            mDefaults.cellCount = cells;
            mDefaults.Save();
        } else {
            for (TernAutotagRegionShape* region : mRegions)
                region->SetCellCount(static_cast<uint32_t>(cells));
            RegionsChanged();
        }
        // After the edit the selected regions share one count, so the grey look for differing
        // counts no longer applies.
        SetCellsBox(0xFFFFFFFFu, 0xFF000000u);
    } else if (slider == &mOrder) {
        const auto order = static_cast<int32_t>(mOrder.getValue());
        if (mEditingDefaults) {
            mDefaults.order = order;
            mDefaults.Save();
        } else {
            for (TernAutotagRegionShape* region : mRegions)
                region->SetOrder(order);
            RegionsChanged();
        }
    }
}

// Fixed rows with widths that follow the panel. The group ends at 45 + 165 = 210, within the
// palette's minimum height of 225.
void TernAutotagMainComp::resized()
{
    const int w = getWidth();
    mTypeLabel.setBounds(0, 0, 86, 20);
    mTypeCombo.setBounds(95, 1, w - 96, 20);
    mGroup.setBounds(10, 45, w - 20, 165);
    mHorizontal.setBounds(30, 70, w - 60, 20);
    mVertical.setBounds(30, 95, w - 60, 20);
    mCellsLabel.setBounds(20, 120, 75, 20);
    mCells.setBounds(95, 120, w - 116, 20);
    // Leaves 80 pixels of the spinner to its buttons. At a panel width of 250 the spinner is 134
    // wide and the box 54; below 196 the box would turn negative, hence the floor of 0. Both
    // spinners are equally wide and share the value.
    const int box = std::max(0, mCells.getWidth() - 80);
    mCells.setTextBoxStyle(juce::Slider::TextBoxLeft, false, box, 20);
    mOrderLabel.setBounds(20, 145, 75, 20);
    mOrder.setBounds(95, 145, w - 116, 20);
    mOrder.setTextBoxStyle(juce::Slider::TextBoxLeft, false, box, 20);
    mColourLabel.setBounds(20, 170, 75, 20);
    mSwatch.setBounds(95, 170, 20, 20);
    mColourButton.setBounds(120, 170, 50, 20);
}

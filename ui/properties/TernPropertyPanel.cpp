/*
 * Holds property rows in a scrolling list of sections and, in split layout, puts the label-above
 * rows into a second area below a draggable bar. SetProperties builds the rows, listens to them
 * and passes them to AddPropertyComponents, which sorts them into the two areas and lays
 * everything out. Rows are also indexed by upper-cased label, so MergeProperty can find the row
 * matching another object's property and blank it when the values differ. Clear destroys the rows,
 * so row pointers handed out earlier end there.
 */
#include "TernPropertyPanel.h"

#include "OvTranslate.h"
#include "TernListenerLists.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr int kSectionTitleHeight = 22;

// Files the first row of each label, upper-cased.
void IndexRowByLabel(std::unordered_map<std::wstring, TernPropertyComponent*>& index, TernPropertyComponent* row)
{
    // emplace keeps an existing entry, so when two rows of one area share a label, only the first
    // can be found by a merge.
    index.emplace(TernPropertyPanel::UpperLabel(row->GetProperty().GetLabel()), row);
}

void MergeIntoRow(TernPropertyComponent* row, const TernProperty& property)
{
    // The labels matched ignoring case: only type and value count.
    if (!row || !row->GetProperty().ValueDiffers(property))
        return;
    // The shade replaces the label colour set in the row's constructor. Nothing here sets it back,
    // so it stays until the rows are rebuilt.
    row->ClearValue();
    row->setColour(TernPropertyComponent::kBackgroundColourId, juce::Colour(TernPropertyPanel::kDifferentColour));
    row->repaint();
}

} // namespace

std::wstring TernPropertyPanel::UpperLabel(const std::wstring& label)
{
    // Converts one character at a time, so "Width" and "WIDTH" give the same key. Lookups must
    // pass a key made here, since FindRow compares exactly.
    std::wstring upper(label);
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(c)));
    return upper;
}

// Sections ------------------------------------------------------------------------------

TernPropertyPanel::SectionComponent::SectionComponent(const juce::String& title,
                                                      std::vector<std::unique_ptr<TernPropertyComponent>> rows)
    : juce::Component(title), mRows(std::move(rows)), mTitleHeight(title.isEmpty() ? 0 : kSectionTitleHeight)
{
    for (const auto& row : mRows) {
        addAndMakeVisible(*row);
        IndexRowByLabel(mByLabel, row.get());
    }
}

TernPropertyPanel::SectionComponent::~SectionComponent() = default;

void TernPropertyPanel::SectionComponent::SetOpen(bool open)
{
    if (open == mOpen)
        return;
    // Set before the panel lays out again, because GetPreferredHeight reads it: a titled section
    // with three rows of 25 is 22 + 75 = 97 high when open and 22 when closed.
    mOpen = open;
    for (const auto& row : mRows)
        row->setVisible(open);
    if (auto* panel = findParentComponentOfClass<TernPropertyPanel>())
        panel->resized();
}

int TernPropertyPanel::SectionComponent::GetPreferredHeight() const
{
    int height = mTitleHeight;
    if (mOpen)
        for (const auto& row : mRows)
            height += row->GetRowHeight();
    return height;
}

TernPropertyComponent* TernPropertyPanel::SectionComponent::FindRow(const std::wstring& upperLabel) const
{
    auto it = mByLabel.find(upperLabel);
    return it == mByLabel.end() ? nullptr : it->second;
}

void TernPropertyPanel::SectionComponent::paint(juce::Graphics& g)
{
    if (mTitleHeight > 0)
        getLookAndFeel().drawPropertyPanelSectionHeader(g, getName(), mOpen, getWidth(), mTitleHeight);
}

void TernPropertyPanel::SectionComponent::resized()
{
    int y = mTitleHeight;
    for (const auto& row : mRows) {
        row->setBounds(1, y, getWidth() - 2, row->GetRowHeight());
        y += row->GetRowHeight();
    }
}

void TernPropertyPanel::SectionComponent::mouseUp(const juce::MouseEvent& event)
{
    // A single click counts when it was pressed within the leftmost mTitleHeight pixels. The
    // second release of a double click reports two clicks and is left to mouseDoubleClick. A
    // section without a title has height 0 here, so a click cannot fold it.
    if (event.getNumberOfClicks() == 1 && event.getMouseDownX() < mTitleHeight)
        SetOpen(!mOpen);
}

void TernPropertyPanel::SectionComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (event.y < mTitleHeight)
        SetOpen(!mOpen);
}

// Holders -------------------------------------------------------------------------------

TernPropertyPanel::PropertyHolderComponent::PropertyHolderComponent() = default;
TernPropertyPanel::PropertyHolderComponent::~PropertyHolderComponent() = default;

void TernPropertyPanel::PropertyHolderComponent::InsertSection(int index, std::unique_ptr<SectionComponent> section)
{
    addAndMakeVisible(*section);
    // An index below 0 or past the end appends, which is what AddPropertyComponents relies on when
    // it passes -1.
    if (index < 0 || index > static_cast<int>(mSections.size()))
        mSections.push_back(std::move(section));
    else
        mSections.insert(mSections.begin() + index, std::move(section));
}

void TernPropertyPanel::PropertyHolderComponent::ClearSections() { mSections.clear(); }

void TernPropertyPanel::PropertyHolderComponent::UpdateLayout(int width)
{
    int y = 0;
    for (const auto& section : mSections) {
        const int height = section->GetPreferredHeight();
        section->setBounds(0, y, width, height);
        y += height;
    }
    // The holder takes the summed height, which gives the viewport its scroll range: sections of
    // 50 and 97 put the second at y = 50 and make the holder 147 high.
    setSize(width, y);
    repaint();
}

TernPropertyPanel::PropertyHolderComponentExt::PropertyHolderComponentExt() = default;
TernPropertyPanel::PropertyHolderComponentExt::~PropertyHolderComponentExt() = default;

void TernPropertyPanel::PropertyHolderComponentExt::AddRows(std::vector<std::unique_ptr<TernPropertyComponent>> rows)
{
    for (auto& row : rows) {
        addAndMakeVisible(*row);
        // Indexed before the move below, after which row no longer points to the component. The
        // index does not own the rows; mRows does.
        IndexRowByLabel(mByLabel, row.get());
        mRows.push_back(std::move(row));
    }
}

void TernPropertyPanel::PropertyHolderComponentExt::LayoutRows(int width)
{
    if (mRows.empty())
        return;
    // Rows here share the area equally instead of using GetRowHeight. The division drops the
    // remainder: 100 pixels over three rows give 33 each and leave one unused. The check above
    // keeps the divisor from being 0.
    const int height = getHeight() / static_cast<int>(mRows.size());
    int y = 0;
    for (const auto& row : mRows) {
        row->setBounds(0, y, width, height);
        y += height;
    }
}

TernPropertyComponent* TernPropertyPanel::PropertyHolderComponentExt::FindRow(const std::wstring& upperLabel) const
{
    auto it = mByLabel.find(upperLabel);
    return it == mByLabel.end() ? nullptr : it->second;
}

void TernPropertyPanel::PropertyHolderComponentExt::resized() { LayoutRows(getWidth()); }

// Panel ---------------------------------------------------------------------------------

TernPropertyPanel::TernPropertyPanel(bool splitLayout)
    : mSplitLayout(splitLayout), mHolder(new PropertyHolderComponent()),
      mEmptyMessage(Translate(L"(nothing selected)").c_str())
{
    // Passing true makes the viewport the owner of the holder, so mHolder is a plain pointer that
    // lives as long as the viewed component.
    mViewport.setViewedComponent(mHolder, true);
    mViewport.setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    addAndMakeVisible(mViewport);
}

TernPropertyPanel::~TernPropertyPanel()
{
    // Rows hold the panel as a listener: they go first.
    mExtension.reset();
    mHolder->ClearSections();
}

void TernPropertyPanel::SetProperties(const std::vector<TernProperty>& properties)
{
    Clear();
    std::vector<std::unique_ptr<TernPropertyComponent>> rows;
    rows.reserve(properties.size());
    for (const TernProperty& property : properties) {
        // CreateComponent gives null for a type without an editor row, and that property is then
        // left out.
        std::unique_ptr<TernPropertyComponent> row = property.CreateComponent(false);
        if (!row)
            continue;
        row->AddListener(this);
        rows.push_back(std::move(row));
    }
    AddPropertyComponents(std::move(rows));
}

bool TernPropertyPanel::IsEmpty() const
{
    return mHolder->GetSections().empty() && (!mExtension || mExtension->GetRows().empty());
}

void TernPropertyPanel::AddPropertyComponents(std::vector<std::unique_ptr<TernPropertyComponent>> rows)
{
    if (rows.empty())
        return; // no empty section: the panel stays as it is
    // Tested before the rows go in, so that the empty message is painted over.
    if (IsEmpty())
        repaint();
    std::vector<std::unique_ptr<TernPropertyComponent>> sectionRows;
    std::vector<std::unique_ptr<TernPropertyComponent>> extensionRows;
    for (auto& row : rows) {
        if (!row)
            continue;
        if (mSplitLayout && !row->GetProperty().IsSingleLine())
            extensionRows.push_back(std::move(row));
        else
            sectionRows.push_back(std::move(row));
    }
    if (!extensionRows.empty())
        CreateExtensionArea();
    // When every row went to the extension area this section has no rows and no title. It then
    // takes no height, but it still makes IsEmpty return false.
    mHolder->InsertSection(-1, std::make_unique<SectionComponent>(juce::String(), std::move(sectionRows)));
    if (!extensionRows.empty())
        mExtension->AddRows(std::move(extensionRows));
    UpdateLayout();
}

void TernPropertyPanel::CreateExtensionArea()
{
    if (!mSplitLayout || mExtension)
        return;
    mExtension = std::make_unique<PropertyHolderComponentExt>();
    mBar = std::make_unique<juce::StretchableLayoutResizerBar>(&mLayout, 1, false);
    addAndMakeVisible(*mBar);
    addAndMakeVisible(*mExtension);
    // The first time, both areas ask for half the height. After a Clear they ask for the pixel
    // sizes they had before, so the user's split survives a rebuild of the rows. Neither area goes
    // below 20, and the bar is fixed at 8.
    mLayout.setItemLayout(0, 20, -1, mRemembered ? mRememberedSizes[0] : -0.5);
    mLayout.setItemLayout(1, 8, 8, 8);
    mLayout.setItemLayout(2, 20, -1, mRemembered ? mRememberedSizes[1] : -0.5);
    resized();
}

void TernPropertyPanel::Clear()
{
    bool removed = false;
    if (mExtension) {
        // The sizes have to be read while the split still exists; CreateExtensionArea uses them
        // when the next label-above row arrives.
        mRememberedSizes[0] = mLayout.getItemCurrentAbsoluteSize(0);
        mRememberedSizes[1] = mLayout.getItemCurrentAbsoluteSize(2);
        mRemembered = true;
        mBar.reset();
        mExtension.reset();
        removed = true;
    }
    if (!mHolder->GetSections().empty()) {
        mHolder->ClearSections();
        removed = true;
    }
    if (removed) {
        resized();
        repaint();
    }
}

std::vector<TernPropertyComponent*> TernPropertyPanel::GetPropertyComponents() const
{
    std::vector<TernPropertyComponent*> rows;
    for (const auto& section : mHolder->GetSections())
        for (const auto& row : section->GetRows())
            rows.push_back(row.get());
    if (mExtension)
        for (const auto& row : mExtension->GetRows())
            rows.push_back(row.get());
    return rows;
}

double TernPropertyPanel::GetLabelWidth() const
{
    // A width of 0 means none has been set, and the width then follows the panel: 450 wide gives
    // 150, and from 600 on it stays at 200.
    if (mLabelWidth != 0)
        return mLabelWidth;
    return std::min(getWidth() / 3, 200);
}

void TernPropertyPanel::SetLabelWidth(double width, bool relayout)
{
    mLabelWidth = width;
    if (!relayout)
        return;
    // The rows keep their bounds when only the label width changes, so resized is called directly;
    // setting the same bounds again would not trigger it.
    for (TernPropertyComponent* row : GetPropertyComponents()) {
        row->resized();
        row->repaint();
    }
    mHolder->repaint();
}

void TernPropertyPanel::MergeProperty(const TernProperty& property)
{
    const std::wstring label = UpperLabel(property.GetLabel());
    // Each section and the extension area has its own label index, so one property can match a row
    // in several of them.
    for (const auto& section : mHolder->GetSections())
        MergeIntoRow(section->FindRow(label), property);
    if (mExtension)
        MergeIntoRow(mExtension->FindRow(label), property);
}

void TernPropertyPanel::ApplyModifiedRows()
{
    // ApplyIfModified runs listeners, which may delete this panel; the loop ends as soon as that
    // has happened.
    const juce::Component::SafePointer<juce::Component> alive(this);
    for (TernPropertyComponent* row : GetPropertyComponents()) {
        row->ApplyIfModified();
        if (!alive)
            return;
    }
}

void TernPropertyPanel::AddListener(Listener* listener)
{
    if (listener)
        mListeners.addIfNotAlreadyThere(listener);
}

void TernPropertyPanel::RemoveListener(Listener* listener) { mListeners.removeFirstMatchingValue(listener); }

void TernPropertyPanel::PropertyChanged(TernPropertyComponent* row)
{
    const TernProperty property = row->GetProperty(); // a listener may clear the rows
    ternlisteners::TellWhileAlive(*this, mListeners,
                                  [&property](Listener& listener) { listener.PropertyChanged(property); });
}

void TernPropertyPanel::UpdateLayout()
{
    // The new holder height can show or hide the vertical scroll bar, which changes the visible
    // width. If the first pass at 300 brings in a bar 8 wide, the second pass lays the rows out
    // again at 292, so their right edge is not covered. The extension rows are laid out here too,
    // because adding rows does not resize their area.
    const int width = mViewport.getMaximumVisibleWidth();
    mHolder->UpdateLayout(width);
    if (mExtension)
        mExtension->LayoutRows(mExtension->getWidth());
    const int now = mViewport.getMaximumVisibleWidth();
    if (now != width) { // a scroll bar came or went
        mHolder->UpdateLayout(now);
        if (mExtension)
            mExtension->LayoutRows(mExtension->getWidth());
    }
}

void TernPropertyPanel::resized()
{
    if (mSplitLayout && mExtension) {
        // The order matches the item numbers in CreateExtensionArea: 0 is the list, 1 the bar and
        // 2 the extension area, stacked from top to bottom.
        juce::Component* parts[] = {&mViewport, mBar.get(), mExtension.get()};
        mLayout.layOutComponents(parts, 3, 0, 0, getWidth(), getHeight(), true, true);
    } else {
        mViewport.setBounds(getLocalBounds());
    }
    UpdateLayout();
}

void TernPropertyPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFFFFFFFF));
    // The message belongs to the empty panel only; with rows present, the white background is all
    // that is painted here.
    if (!IsEmpty())
        return;
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.setFont(14.0f);
    g.drawText(mEmptyMessage, 0, 0, getWidth(), 30, juce::Justification::centred, true);
}

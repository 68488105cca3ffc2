/*
 * Fills a two-column table with presets from two sources and lets three buttons act on the
 * selected row. LoadPresets puts the server's rows first and then the workspace's, and marks each
 * row's origin: a server row has an id and workspace index -1, a workspace row has id 0, version 0
 * and its index. UpdateButtons reads the version to choose the button, while Add and Edit check
 * the index or the id again before they act. Both end in Reload, which replaces all rows, so no
 * pointer from SelectedRow may be kept across it.
 */
#include "OvPresetsDialog.h"

#include "SCObjectCommands.h"
#include "TernErrorManager.h"
#include "TernServerCall.h"
#include "TernTableHeader.h"
#include "document/TernPdfPresetManager.h"

#include <algorithm>

namespace {

constexpr int kNameColumn = 1;
constexpr int kVersionColumn = 2;

// The buttons stand below the table, which ends at y 255. With x at 145, 235 and 325 they are 10
// pixels apart, and the last ends at 405 like the table.
void Place(juce::Component& c, int x) { c.setBounds(x, 260, 80, 24); }

} // namespace

OvPresetsDialog::OvPresetsDialog()
{
    mTable = std::make_unique<juce::TableListBox>("Presets Table", this);
    TernTableHeader::Install(*mTable);
    mTable->setOutlineThickness(2);
    mTable->setColour(juce::ListBox::backgroundColourId, juce::Colours::white); // below the rows too
    juce::TableHeaderComponent& header = mTable->getHeader();
    header.addColumn("Name", kNameColumn, 250, 250, 250);
    // Minimum and maximum equal the width, so the columns cannot be resized; 250 + 145 = 395 fits
    // in the 400-pixel table with its outline of 2 on each side.
    header.addColumn("Version", kVersionColumn, 145, 145, 145);
    header.setStretchToFitActive(true);
    addAndMakeVisible(*mTable);

    mAddButton = std::make_unique<juce::TextButton>("addButton");
    mAddButton->setButtonText("Add");
    mEditButton = std::make_unique<juce::TextButton>("editButton");
    mEditButton->setButtonText("Edit");
    mExitButton = std::make_unique<juce::TextButton>("exitButton");
    mExitButton->setButtonText("Exit");
    for (juce::TextButton* button : {mAddButton.get(), mEditButton.get(), mExitButton.get()}) {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    // Only after the table and buttons exist: the size change calls resized(), which uses all
    // four.
    setSize(415, 300);
    Reload();
}

OvPresetsDialog::~OvPresetsDialog()
{
    // The dialog is the table's model; the table is destroyed after this body and must not ask the
    // dialog for rows by then.
    mTable->setModel(nullptr);
}

void OvPresetsDialog::resized()
{
    mTable->setBounds(5, 5, 400, 250);
    Place(*mAddButton, 145);
    Place(*mEditButton, 235);
    Place(*mExitButton, 325);
}

void OvPresetsDialog::paint(juce::Graphics& g) { g.fillAll(juce::Colours::white); }

void OvPresetsDialog::LoadPresets()
{
    // Cleared before the call, so a failure leaves an empty list, without the workspace's presets
    // too, rather than old rows.
    mRows.clear();
    SCGetPresets command;
    command.SetPresetId(0);
    command.SetWithoutFiles(true);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return; // reported by the call
    for (int i = 0; i < command.GetPresetCount(); ++i) {
        SDPresetInfo preset;
        if (!command.GetPreset(i, preset))
            continue;
        const std::wstring name = preset.GetName();
        mRows.push_back({preset.GetPresetId(), juce::String(name.c_str()), name, preset.GetPresetNumber(), -1});
    }
    // Marks where the server's rows end. Workspace names are compared with those rows only, not
    // with each other.
    const size_t serverRows = mRows.size();
    std::vector<std::wstring> names;
    TernListPdfPresetNames(names, false);
    for (const std::wstring& name : names) {
        // Taken anew for each name, since the push_back below may move the vector's storage and
        // make older iterators invalid.
        const auto end = mRows.begin() + static_cast<std::ptrdiff_t>(serverRows);
        if (std::any_of(mRows.begin(), end, [&](const PresetEntry& row) { return row.name == name; }))
            continue;
        // The index in the whole workspace list, which is what the upload exports; the
        // position among the listed names is another preset's index.
        const TernPdfPresetManager manager(name);
        mRows.push_back({0, juce::String(name.c_str()), name, 0, manager.FindPreset()});
    }
}

void OvPresetsDialog::Reload()
{
    LoadPresets();
    mTable->deselectAllRows();
    mTable->updateContent();
    mTable->repaint();
    // Called directly because the table reports a selection change only if something was selected;
    // on the first load nothing was.
    UpdateButtons(-1);
}

void OvPresetsDialog::UpdateButtons(int row)
{
    const bool valid = row >= 0 && row < static_cast<int>(mRows.size());
    // No row counts as version -1, which satisfies neither test below, so both buttons go off.
    const int32_t version = valid ? mRows[static_cast<size_t>(row)].version : -1;
    mAddButton->setEnabled(valid && version == 0);
    mEditButton->setEnabled(valid && version > 0);
    mExitButton->setEnabled(true);
}

void OvPresetsDialog::selectedRowsChanged(int lastRowSelected) { UpdateButtons(lastRowSelected); }

const OvPresetsDialog::PresetEntry* OvPresetsDialog::SelectedRow() const
{
    const int row = mTable->getSelectedRow();
    // Points into mRows: valid until the list is refilled or sorted.
    return row >= 0 && row < static_cast<int>(mRows.size()) ? &mRows[static_cast<size_t>(row)] : nullptr;
}

void OvPresetsDialog::buttonClicked(juce::Button* button)
{
    if (button == mExitButton.get()) {
        if (OvDialogManager* manager = GetDialogManager())
            manager->EndDialog(0);
    } else if (button == mEditButton.get()) {
        Edit();
    } else if (button == mAddButton.get()) {
        Add();
    }
}

void OvPresetsDialog::Edit()
{
    const PresetEntry* row = SelectedRow();
    if (row && row->serverId > 0) { // id 0 would ask the server for every preset
        TernPdfPresetManager manager;
        if (manager.EditPreset(row->serverId) == -1)
            TernErrorManager::Instance().ShowWarning(L"Error editing preset: " + manager.GetErrorText(), L"");
    }
    // Reloads after a failed edit too, and when no fitting row was selected.
    Reload();
}

void OvPresetsDialog::Add()
{
    const PresetEntry* row = SelectedRow();
    // Server rows have index -1 and are not uploaded; the list is reloaded all the same.
    if (row && row->workspaceIndex >= 0) {
        TernPdfPresetManager manager;
        if (!manager.UploadPreset(row->workspaceIndex, 0, row->name))
            TernErrorManager::Instance().ShowWarning(L"Error adding preset: " + manager.GetErrorText(), L"");
    }
    Reload();
}

int OvPresetsDialog::getNumRows() { return static_cast<int>(mRows.size()); }

void OvPresetsDialog::paintRowBackground(juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll(juce::Colour(17, 17, 238).withAlpha(static_cast<juce::uint8>(64)));
    else if (rowNumber % 2 != 0)
        g.fillAll(juce::Colour(242, 242, 242));
    else
        g.fillAll(juce::Colours::white);
}

void OvPresetsDialog::paintCell(juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    if (rowNumber < 0 || rowNumber >= static_cast<int>(mRows.size()))
        return;
    const PresetEntry& row = mRows[static_cast<size_t>(rowNumber)];
    g.setColour(juce::Colours::black);
    if (columnId == kNameColumn)
        g.drawText(row.displayName, 3, 0, width - 4, height, juce::Justification::centredLeft, true);
    else if (columnId == kVersionColumn)
        g.drawText(juce::String(row.version), 0, 0, width - 4, height, juce::Justification::centredLeft, true);
}

bool OvPresetsDialog::ComparePresets(const PresetEntry& a, const PresetEntry& b, int columnId, bool forwards)
{
    int order = 0;
    if (columnId == kNameColumn)
        order = a.displayName.compareNatural(b.displayName, false);
    else if (columnId == kVersionColumn)
        order = a.version < b.version ? -1 : (a.version > b.version ? 1 : 0);
    // With versions 3 and 5, forwards puts 5 first: comparing 5 with 3 gives order 1, so 5 goes
    // before. Equal entries, or another column id, give false both ways, as a strict ordering
    // needs.
    return forwards ? order > 0 : order < 0;
}

void OvPresetsDialog::sortOrderChanged(int newSortColumnId, bool isForwards)
{
    // The selection follows its preset to its new row.
    const PresetEntry* selected = SelectedRow();
    // A copy, since the sort moves other entries to the place `selected` points to. After the sort
    // that pointer only tells whether there was a selection.
    const PresetEntry kept = selected ? *selected : PresetEntry();
    std::stable_sort(mRows.begin(), mRows.end(), [&](const PresetEntry& a, const PresetEntry& b) {
        return ComparePresets(a, b, newSortColumnId, isForwards);
    });
    mTable->updateContent();
    if (selected) {
        const auto at = std::find_if(mRows.begin(), mRows.end(), [&](const PresetEntry& row) {
            // Both fields are needed: every workspace row has id 0, so the id alone would find the
            // first of them.
            return row.serverId == kept.serverId && row.name == kept.name;
        });
        mTable->selectRow(static_cast<int>(at - mRows.begin()));
    }
    mTable->repaint();
}

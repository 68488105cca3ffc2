// The PDF presets dialog: the server's presets with their versions, then the workspace's
// own presets (those added or edited here) that the server does not have by that exact
// name. "Add" uploads a workspace preset to the server, "Edit" lets the user edit a server
// preset in the workspace and uploads the edit; both reload the list, which then has no
// selection (so Add and Edit are disabled until a row is chosen again). "Exit", Escape and
// the window's close button end the dialog with 0.
//
// The preset files and the server's preset commands are TernPdfPresetManager's; the
// dialog is the list and the buttons. Message thread only; the server calls and the host's
// preset editor run synchronously inside the button handlers.
#pragma once
#include "OvJuceDialogComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class OvPresetsDialog : public OvJuceDialogComponent,
                        public juce::Button::Listener,
                        public juce::TableListBoxModel {
public:
    struct PresetEntry {
        int32_t serverId = 0;       // 0: the preset is only in the workspace
        juce::String displayName;   // drawn in the table
        std::wstring name;          // given to the preset manager
        int32_t version = 0;        // the server's version; 0 for a workspace-only preset
        int32_t workspaceIndex = -1; // index in the workspace's preset list; -1 for a server preset
    };

    // Builds the window (415 x 300), loads the rows; nothing is selected.
    OvPresetsDialog();
    ~OvPresetsDialog() override;

    // Clears and refills the rows: the server's presets in its order (SCGetPresets without
    // files; a failed call, which reports itself, leaves the list empty), then the
    // workspace's listed presets whose name no server preset has exactly.
    void LoadPresets();
    // Enables Add for a row of version 0, Edit for a row of a higher version; both disabled
    // for no row (-1) or a row outside the list. Exit stays enabled.
    void UpdateButtons(int lastRowSelected);

    const std::vector<PresetEntry>& GetEntries() const { return mRows; }

    void buttonClicked(juce::Button* button) override;
    void resized() override;
    void paint(juce::Graphics& g) override;

    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell(juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    // Column 1 by name in natural order ignoring case, column 2 by version; forwards puts
    // the greater first; the selected preset stays selected. Not reapplied by a reload.
    void sortOrderChanged(int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged(int lastRowSelected) override;

    // The order of sortOrderChanged: true when `a` goes before `b`.
    static bool ComparePresets(const PresetEntry& a, const PresetEntry& b, int columnId, bool forwards);

private:
    // LoadPresets, then the table shown afresh with no row selected and Add and Edit off.
    void Reload();
    void Add();
    void Edit();
    // The selected row, or null.
    const PresetEntry* SelectedRow() const;

    std::vector<PresetEntry> mRows;
    std::unique_ptr<juce::TableListBox> mTable;
    std::unique_ptr<juce::TextButton> mAddButton;
    std::unique_ptr<juce::TextButton> mEditButton;
    std::unique_ptr<juce::TextButton> mExitButton;
};

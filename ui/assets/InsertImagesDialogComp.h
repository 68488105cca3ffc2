// The dialog of the DAM image import: one row per image file not in the DAM, with its
// page, the choice (Insert, Ignore, Nothing; mandatory rows are Insert and cannot change)
// and its binary file type; a type for every row at once, a batch choice menu (also on a
// right click on a row's cells). "Ok" validates (a mandatory row not inserted, or an
// inserted row without a known type, is named in a warning and selected) and ends with
// 1; "Cancel" ends with 0. It works on its own copy of the rows. Message thread only.
#pragma once
#include "TernBinariesToDAM.h"

#include "OvJuceDialogComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <utility>
#include <vector>

class InsertImagesDialogComp : public OvJuceDialogComponent,
                               public juce::TableListBoxModel,
                               public juce::Button::Listener,
                               public juce::ComboBox::Listener {
public:
    // The three choice buttons of a row.
    class ToggleButtonGroupComp : public juce::Component, public juce::Button::Listener {
    public:
        explicit ToggleButtonGroupComp(InsertImagesDialogComp& dialog);
        ~ToggleButtonGroupComp() override;
        // Shows the row's choice; a mandatory row becomes Insert and is disabled.
        void Refresh(int row);
        int GetRow() const { return mRow; }
        void buttonClicked(juce::Button* button) override;
        void mouseDown(const juce::MouseEvent& e) override;

    private:
        InsertImagesDialogComp& mDialog;
        juce::GroupComponent mGroup;
        juce::ToggleButton mInsert{"Insert"}, mIgnore{"Ignore"}, mNothing{"Nothing"};
        int mRow = -1;
    };

    // The binary file type combo of a row.
    class ComboBoxCustomComp : public juce::Component, public juce::ComboBox::Listener {
    public:
        explicit ComboBoxCustomComp(InsertImagesDialogComp& dialog);
        ~ComboBoxCustomComp() override;
        void Refresh(int row);
        int GetRow() const { return mRow; }
        juce::ComboBox& GetCombo() { return mCombo; }
        void comboBoxChanged(juce::ComboBox* combo) override;
        void mouseDown(const juce::MouseEvent& e) override;

    private:
        InsertImagesDialogComp& mDialog;
        juce::ComboBox mCombo{"tagtypecombo"};
        int mRow = -1;
    };

    // 520 x 380, over a copy of `records`.
    explicit InsertImagesDialogComp(const std::vector<TernBinariesToDAM>& records);
    ~InsertImagesDialogComp() override;

    const std::vector<TernBinariesToDAM>& GetRecords() const { return mRecords; }
    std::vector<TernBinariesToDAM>& Records() { return mRecords; }
    juce::TableListBox& GetTable() { return mTable; }

    // Gives every row the batch value (mandatory rows Insert): 1, -1 or 0.
    void ApplyBatchChoice(int32_t choice);
    // Opens the batch menu; its pick is applied when it closes.
    void ShowBatchChoiceMenu();
    // The first failing row's message (translated, with its file name), or empty when
    // every row passes; selects the failing row.
    juce::String Validate();

    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int columnId, bool selected, juce::Component* existing) override;
    void backgroundClicked(const juce::MouseEvent& e) override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* combo) override;
    void mouseDown(const juce::MouseEvent& e) override;

private:
    std::vector<TernBinariesToDAM> mRecords;
    juce::Label mImagesLabel{"lbImages"}, mTypesLabel{"lbTypes"};
    juce::TextButton mBatch{"btBatch"};
    juce::ComboBox mApplyType{"cbApplyBinaryType"};
    juce::TableListBox mTable{"table", this};
    juce::TextButton mCancel{"btCancel"}, mOk{"btOk"};
};

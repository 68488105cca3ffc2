// The change-stage dialog of a document check-in: the checked-in pages and EIs whose stage
// the user may change, each with a combo box of the stages its configuration allows from
// the row's chosen stage (the chosen stage itself and every listed move from it; pages in
// stage order, EIs in the server's order). The constructor asks the server for the rows'
// stages (SCGetObjectStageInfo, errors shown by the call) and keeps a page row when the
// user holds privilege 104 at the page's stage, an EI row with privilege 1100 at the EI's
// stage (group key the document's configuration, scope key the document's stage). No open
// document with the id, no ids or a failed call leave both tables empty.
//
// The caller runs it (RunModalDialog, empty title, not resizable) only when HasRows, and on
// 1 ("Ok") hands GetChosenPageStages and GetChosenEIStages to the check-in; closing the
// window (Escape) ends it with 0. The dialog sends nothing else. Headers sort nothing.
// Message thread only.
#pragma once
#include "OvJuceDialogComponent.h"
#include "OvStaticLineComponent.h"
#include "TernBoxLayoutManager.h"
#include "TernMasterData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TernChangeStageDialog : public OvJuceDialogComponent, public juce::Button::Listener {
public:
    // One row: a page (its name its 1-based position in the document) or an EI (its name).
    struct DataInfo {
        int32_t id = 0;
        int32_t chosenStage = 0; // starts as the server's
        std::wstring name;
        int32_t serverStage = 0;
    };

    // The model of one table: its rows' texts, painting and stage combos.
    class StageTableListBoxModel : public juce::TableListBoxModel {
    public:
        StageTableListBoxModel(TernChangeStageDialog& dialog, bool pages) : mDialog(dialog), mPages(pages) {}
        ~StageTableListBoxModel() override;

        // Takes the configuration's stages and valid moves of the model's kind from the
        // configuration cache (loaded on first use); empty until called.
        void SetStructuralConfiguration(int32_t ceId);
        bool IsPages() const { return mPages; }
        // The text of a cell; empty for a row outside the list.
        std::wstring GetCellText(int row, int columnId) const;
        // The stages a row at `chosen` may take, (id, name) in the order offered.
        std::vector<std::pair<int32_t, std::wstring>> OfferedStages(int32_t chosen) const;

        int getNumRows() override;
        void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
        void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
        // Column 2 ("Stage") gets a StageComboBox refilled for the row; other columns none.
        juce::Component* refreshComponentForCell(int row, int columnId, bool selected,
                                                 juce::Component* existing) override;

    private:
        std::wstring StageName(int32_t stageId) const;

        TernChangeStageDialog& mDialog;
        bool mPages;
        const std::map<int32_t, std::unique_ptr<TernPageStageData>>* mPageStages = nullptr;
        const std::vector<TernEiStageData>* mEiStages = nullptr;
        const std::vector<TernValidNextStageData>* mValidNext = nullptr;
    };

    // The stage cell's editor: a combo box 2 pixels inside the cell that never takes the
    // keyboard focus. Refilling it never changes the row's chosen stage; a pick does.
    class StageComboBox : public juce::Component, public juce::ComboBox::Listener {
    public:
        StageComboBox(TernChangeStageDialog& dialog, bool pages);
        ~StageComboBox() override;
        // Offers the row's stages and selects its chosen one, without notification.
        void Fill(int row, const std::vector<std::pair<int32_t, std::wstring>>& offered, int32_t chosen);
        int GetRow() const { return mRow; }
        juce::ComboBox& GetCombo() { return mCombo; }

        void resized() override;
        void comboBoxChanged(juce::ComboBox* combo) override;

    private:
        juce::ComboBox mCombo;
        TernChangeStageDialog& mDialog;
        int mRow = -1;
        bool mPages;
    };

    // Builds the window (550 x 340) and loads the rows of the document with that server id.
    TernChangeStageDialog(int32_t documentId, const std::set<int32_t>& pageIds, const std::set<int32_t>& eiIds);
    ~TernChangeStageDialog() override;

    bool HasRows() const { return !mPageRows.empty() || !mEiRows.empty(); }
    // Adds id -> chosen stage for each row whose chosen stage is not the server's; an id
    // already in the map keeps its value.
    void GetChosenPageStages(std::map<int32_t, int32_t>& stages) const;
    void GetChosenEIStages(std::map<int32_t, int32_t>& stages) const;
    // The row's chosen stage; 0 for an index outside the list.
    int32_t GetPageRowStage(int row) const;
    int32_t GetEIRowStage(int row) const;

    // "btOk" ends the dialog with 1.
    void buttonClicked(juce::Button* button) override;
    void resized() override;
    void paint(juce::Graphics& g) override;

    // The rows of one table (the models and combos read and set them).
    std::vector<DataInfo>& Rows(bool pages) { return pages ? mPageRows : mEiRows; }
    const std::vector<DataInfo>& Rows(bool pages) const { return pages ? mPageRows : mEiRows; }

private:
    void BuildWindow();
    void LoadRows(int32_t documentId, const std::set<int32_t>& pageIds, const std::set<int32_t>& eiIds);

    std::unique_ptr<TernBoxLayoutManager> mLayout;
    juce::TextButton mOkButton{"btOk"};
    juce::Label mPagesLabel{"lbPages"};
    juce::Label mEIsLabel{"lbEIs"};
    OvStaticLineComponent mSeparator{"slSeparator", {0, 0}, 4};
    juce::TableListBox mPagesTable{"Pages Table"};
    juce::TableListBox mEIsTable{"EIs Table"};
    StageTableListBoxModel mPagesModel{*this, true};
    StageTableListBoxModel mEIsModel{*this, false};
    std::vector<DataInfo> mPageRows;
    std::vector<DataInfo> mEiRows;
};

/*
 * Shows pages and information entities in two tables and lets the user pick a new stage for each
 * in a combo box. LoadRows asks the server for the current stages in one call and keeps the rows
 * the user has the privilege for. One model class serves both tables, with mPages choosing the row
 * list and the stage data. A combo writes its pick into the row's chosenStage and leaves
 * serverStage alone, so that GetChosenPageStages and GetChosenEIStages can give just the rows that
 * differ. The dialog itself changes no stage on the server.
 */
#include "TernChangeStageDialog.h"
#include "TernProtocol.h"

#include "OvDialogManager.h"
#include "OvTranslate.h"
#include "SCObjectCommands.h"
#include "TernCEManager.h"
#include "TernPrivileges.h"
#include "TernServerCall.h"
#include "TernTableHeader.h"
#include "document/LxDocument.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr int kNumberColumn = 1, kStageColumn = 2, kNameColumn = 3;

juce::String Tr(const wchar_t* english) { return juce::String(Translate(english).c_str()); }

// The stage combos' look: JUCE's, whose list rows would take the combo's 14-pixel label
// height and so a 9-pixel font; the list's rows are 20 pixels high in a 15-pixel font.
class StageComboLook : public juce::LookAndFeel_V4 {
public:
    static constexpr int kRowHeight = 20;
    static constexpr float kFontHeight = 15.0f;

    static StageComboLook& Get()
    {
        // One look shared by all the combos, made at first use and kept until the program ends, so
        // it outlives each combo that points to it.
        static StageComboLook look;
        return look;
    }
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu(juce::ComboBox& box, juce::Label& label) override
    {
        // A floor, not a fixed height: a label of 14 pixels gives rows of 20, a label of 30 keeps
        // 30.
        return juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu(box, label)
            .withStandardItemHeight(std::max(label.getHeight(), kRowHeight));
    }
    juce::Font getPopupMenuFont() override { return juce::Font(kFontHeight); }
};

void SetUpLabel(juce::Label& label, const wchar_t* text)
{
    label.setText(Tr(text), juce::dontSendNotification);
    label.setFont(juce::Font(15.0f, juce::Font::plain));
    label.setColour(juce::Label::textColourId, juce::Colours::black);
    label.setJustificationType(juce::Justification::centredLeft);
    label.setEditable(false, false, false);
}

// One table column; widths in pixels. The braces in BuildWindow rely on this order of fields.
struct Column {
    const wchar_t* title;
    int id, width, minimum, maximum;
};

void SetUpTable(juce::TableListBox& table, std::initializer_list<Column> columns)
{
    TernTableHeader::Install(table);
    for (const Column& c : columns)
        table.getHeader().addColumn(Tr(c.title), c.id, c.width, c.minimum, c.maximum);
    // The columns keep the widths given, or those the user drags them to within the limits, when
    // the table's width changes.
    table.getHeader().setStretchToFitActive(false);
    table.setOutlineThickness(2);
    // The cells paint black text on the rows: the rows stay light whatever the look.
    table.setColour(juce::ListBox::backgroundColourId, juce::Colours::white);
    table.setSize(200, 110);
}

// Used while a model has no stage data yet. The tables can ask their models from BuildWindow on,
// before LoadRows sets the data, and LoadRows may return without setting it; names are then empty
// and no stage is offered.
const std::vector<TernValidNextStageData> kNoMoves;
const std::map<int32_t, std::unique_ptr<TernPageStageData>> kNoPageStages;
const std::vector<TernEiStageData> kNoEiStages;

} // namespace

// ---- StageTableListBoxModel ----

TernChangeStageDialog::StageTableListBoxModel::~StageTableListBoxModel() = default;

// Keeps pointers to the manager's own lists, not copies, so those lists must stay in place while
// the dialog is open. Only the pair for this model's kind is set; the other stage pointer is not
// used.
void TernChangeStageDialog::StageTableListBoxModel::SetStructuralConfiguration(int32_t ceId)
{
    TernCEManager& ces = TernCEManager::Instance();
    if (mPages) {
        mPageStages = &ces.GetPageStages(ceId);
        mValidNext = &ces.GetValidNextPageStages(ceId);
    } else {
        mEiStages = &ces.GetEiStages(ceId);
        mValidNext = &ces.GetValidNextEIStages(ceId);
    }
}

std::wstring TernChangeStageDialog::StageTableListBoxModel::StageName(int32_t stageId) const
{
    if (mPages) {
        const auto& stages = mPageStages ? *mPageStages : kNoPageStages;
        const auto it = stages.find(stageId);
        // An id that is not in the map and an entry without data both give an empty name.
        return it != stages.end() && it->second ? it->second->GetName() : std::wstring();
    }
    for (const TernEiStageData& stage : mEiStages ? *mEiStages : kNoEiStages)
        if (stage.GetId() == stageId)
            return stage.GetName();
    return {};
}

std::wstring TernChangeStageDialog::StageTableListBoxModel::GetCellText(int row, int columnId) const
{
    const std::vector<DataInfo>& rows = mDialog.Rows(mPages);
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return {};
    const DataInfo& info = rows[static_cast<size_t>(row)];
    switch (columnId) {
    // A page is shown by its page index, which LoadRows put in `name`, an information entity by
    // its id. A page with id 4711 and index 12 shows 12; an entity with id 4711 shows 4711.
    case kNumberColumn: return mPages ? info.name : std::to_wstring(info.id);
    case kNameColumn: return mPages ? std::wstring() : info.name;
    case kStageColumn: return StageName(info.chosenStage);
    default: return {};
    }
}

// The stages to list for a row, as id and name. `chosen` is the row's present choice, which can
// differ from its stage on the server. If the moves from stage 2 lead to 3 and 5, the set is 2, 3
// and 5, and those of them that the configuration knows are offered.
std::vector<std::pair<int32_t, std::wstring>>
TernChangeStageDialog::StageTableListBoxModel::OfferedStages(int32_t chosen) const
{
    const std::vector<TernValidNextStageData>& moves = mValidNext ? *mValidNext : kNoMoves;
    // The stages reachable from the chosen one, gathered once: linear in the lists.
    std::unordered_set<int32_t> reachable;
    // With no moves configured the set stays empty, and not even the chosen stage is offered.
    if (!moves.empty())
        reachable.insert(chosen); // staying is always allowed
    for (const TernValidNextStageData& m : moves)
        for (const int32_t to : m.TargetsFrom(chosen))
            reachable.insert(to);
    auto allowed = [&](int32_t to) { return reachable.count(to) != 0; };
    std::vector<std::pair<int32_t, std::wstring>> offered;
    if (mPages) {
        // Page stages come from a map and so by id; they are sorted into their own order here. The
        // stable sort leaves stages of equal order by ascending id. The other stages below keep
        // the order of their list.
        std::vector<const TernPageStageData*> stages;
        for (const auto& [id, stage] : mPageStages ? *mPageStages : kNoPageStages)
            if (stage && allowed(id))
                stages.push_back(stage.get());
        std::stable_sort(stages.begin(), stages.end(), [](const TernPageStageData* a, const TernPageStageData* b) {
            return TernPageStageData::LessByOrder(*a, *b);
        });
        for (const TernPageStageData* stage : stages)
            offered.emplace_back(stage->GetId(), stage->GetName());
    } else {
        for (const TernEiStageData& stage : mEiStages ? *mEiStages : kNoEiStages)
            if (allowed(stage.GetId()))
                offered.emplace_back(stage.GetId(), stage.GetName());
    }
    return offered;
}

int TernChangeStageDialog::StageTableListBoxModel::getNumRows()
{
    return static_cast<int>(mDialog.Rows(mPages).size());
}

void TernChangeStageDialog::StageTableListBoxModel::paintRowBackground(juce::Graphics& g, int row, int width,
                                                                       int height, bool selected)
{
    // Asks whether the dialog or any component in it has the focus, so selected rows in both
    // tables turn grey together when the focus leaves the dialog.
    if (selected)
        g.setColour(mDialog.hasKeyboardFocus(true) ? juce::Colour(173, 216, 230) : juce::Colour(211, 211, 211));
    else if (row % 2 == 1)
        g.setColour(juce::Colour(238, 238, 238));
    else
        return;
    g.fillRect(0, 0, width, height);
}

void TernChangeStageDialog::StageTableListBoxModel::paintCell(juce::Graphics& g, int row, int columnId, int width,
                                                              int height, bool)
{
    g.setColour(juce::Colours::black);
    g.drawText(juce::String(GetCellText(row, columnId).c_str()), 2, 0, width - 4, height,
               juce::Justification::centredLeft, true);
    // A faint line on the cell's last pixel row separates it from the row below.
    g.setColour(juce::Colours::black.withAlpha(0.2f));
    g.fillRect(0, height - 1, width, 1);
}

// The table hands over `existing` and takes what is returned: a component not returned must be
// deleted here, or it leaks. Only the stage column has a component; the others are painted by
// paintCell.
juce::Component* TernChangeStageDialog::StageTableListBoxModel::refreshComponentForCell(int row, int columnId, bool,
                                                                                       juce::Component* existing)
{
    if (columnId != kStageColumn) {
        delete existing;
        return nullptr;
    }
    auto* combo = dynamic_cast<StageComboBox*>(existing);
    if (combo == nullptr) {
        delete existing;
        combo = new StageComboBox(mDialog, mPages);
    }
    const std::vector<DataInfo>& rows = mDialog.Rows(mPages);
    // A row outside the list gets stage 0, which selects nothing in the combo.
    const int32_t chosen = row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)].chosenStage : 0;
    // Filled on each call, a reused combo included, since the table may give the same component to
    // another row when it scrolls.
    combo->Fill(row, OfferedStages(chosen), chosen);
    return combo;
}

// ---- StageComboBox ----

TernChangeStageDialog::StageComboBox::StageComboBox(TernChangeStageDialog& dialog, bool pages)
    : mDialog(dialog), mPages(pages)
{
    // A click on the combo does not take the keyboard focus.
    mCombo.setWantsKeyboardFocus(false);
    mCombo.setLookAndFeel(&StageComboLook::Get());
    addAndMakeVisible(mCombo);
    mCombo.addListener(this);
}

TernChangeStageDialog::StageComboBox::~StageComboBox()
{
    mCombo.removeListener(this);
    // The combo must let go of the shared look, which lives on without it.
    mCombo.setLookAndFeel(nullptr);
}

void TernChangeStageDialog::StageComboBox::Fill(int row, const std::vector<std::pair<int32_t, std::wstring>>& offered,
                                                int32_t chosen)
{
    // Silent, like the selection below: filling is not a choice by the user and must not reach
    // comboBoxChanged, which would write to a row.
    mCombo.clear(juce::dontSendNotification);
    for (const auto& [id, name] : offered)
        if (id != 0) // a combo item needs an id other than 0
            mCombo.addItem(juce::String(name.c_str()), id);
    mRow = row;
    // A stage that was not added, such as 0 or one not offered, leaves the box blank; the row
    // keeps its chosenStage.
    mCombo.setSelectedId(chosen, juce::dontSendNotification);
}

void TernChangeStageDialog::StageComboBox::resized() { mCombo.setBounds(getLocalBounds().reduced(2)); }

void TernChangeStageDialog::StageComboBox::comboBoxChanged(juce::ComboBox*)
{
    std::vector<DataInfo>& rows = mDialog.Rows(mPages);
    const int stage = mCombo.getSelectedId(); // 0: nothing selected, no stage to take
    // The row number was stored by the last Fill, so it is checked against the list as it is now.
    if (stage != 0 && mRow >= 0 && mRow < static_cast<int>(rows.size()))
        rows[static_cast<size_t>(mRow)].chosenStage = stage;
}

// ---- TernChangeStageDialog ----

TernChangeStageDialog::TernChangeStageDialog(int32_t documentId, const std::set<int32_t>& pageIds,
                                             const std::set<int32_t>& eiIds)
{
    // The window comes first, as LoadRows ends by updating the tables, which need their models and
    // columns. If LoadRows returns early, the dialog still stands with empty tables.
    BuildWindow();
    LoadRows(documentId, pageIds, eiIds);
}

TernChangeStageDialog::~TernChangeStageDialog()
{
    // The tables go after their models: they must not ask them while going.
    mPagesTable.setModel(nullptr);
    mEIsTable.setModel(nullptr);
}

void TernChangeStageDialog::BuildWindow()
{
    using L = TernLayoutManager;
    SetUpLabel(mPagesLabel, L"Pages");
    SetUpLabel(mEIsLabel, L"Information entities");
    SetUpTable(mPagesTable, {{L"Tern Number", kNumberColumn, 170, 50, 550}, {L"Stage", kStageColumn, 330, 45, 445}});
    SetUpTable(mEIsTable, {{L"EI Number", kNumberColumn, 110, 50, 550},
                           {L"Name", kNameColumn, 200, 45, 445},
                           {L"Stage", kStageColumn, 200, 45, 445}});
    // From here on the tables may call the models, which find no rows until LoadRows adds them.
    mPagesTable.setModel(&mPagesModel);
    mEIsTable.setModel(&mEIsModel);
    mOkButton.setButtonText(Tr(L"Ok"));
    mOkButton.addListener(this);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&mOkButton, &mPagesLabel, &mEIsLabel, &mSeparator,
                                                                      &mPagesTable, &mEIsTable})
        addAndMakeVisible(c);

    mLayout = std::make_unique<TernBoxLayoutManager>(TernBoxLayoutManager::kLayoutVertical);
    // Wraps a component in a horizontal box of its own and appends that box to the vertical
    // layout. `rowFlags` apply to the box, `weight` and `flags` to the component inside it. The
    // order of the calls is the order from top to bottom.
    auto row = [&](juce::Component* component, int32_t rowFlags, int32_t weight, int32_t flags) {
        auto* box = static_cast<TernBoxLayoutManager*>(
            mLayout->AddLayout(std::make_unique<TernBoxLayoutManager>(TernBoxLayoutManager::kLayoutHorizontal), 0,
                               rowFlags, 3));
        box->AddComponent(component, weight, flags, 2);
    };
    row(&mPagesLabel, L::kLayoutMargins, 0, 0x8F0);
    row(&mPagesTable, 0x20F0, 1, 0x20F0);
    row(&mEIsLabel, L::kLayoutMargins, 0, 0x8F0);
    row(&mEIsTable, 0x20F0, 1, 0x20F0);
    mLayout->AddComponent(&mSeparator, 0, 0x20F0, 3);
    row(&mOkButton, 0x2F0, 0, 0x8F0);
    // Last, because the size change calls resized(), which places the components through the
    // finished layout.
    setSize(550, 340);
}

void TernChangeStageDialog::LoadRows(int32_t documentId, const std::set<int32_t>& pageIds,
                                     const std::set<int32_t>& eiIds)
{
    // The document gives the configuration and its own stage, which the privilege checks below
    // need; without a valid one the tables stay empty.
    const LxDocument document = LxDocument::ByDocumentId(documentId, tern::doc::kPages);
    if (!document.IsValid())
        return;
    const int32_t ceId = document.GetCeId();
    const int32_t documentStage = document.GetStageId();
    if (pageIds.empty() && eiIds.empty())
        return;
    // Pages and entities go into one request, so the server is asked once however many there are.
    // The answers are told apart by their object type.
    SCGetObjectStageInfo command;
    for (int32_t id : pageIds) {
        SDObjectStageInfo info(id, kObjPage);
        command.AddObject(info);
    }
    for (int32_t id : eiIds) {
        SDObjectStageInfo info(id, kObjEi);
        command.AddObject(info);
    }
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return; // shown by the call
    // Before the updateContent calls below, which fill the combos from this stage data.
    mPagesModel.SetStructuralConfiguration(ceId);
    mEIsModel.SetStructuralConfiguration(ceId);

    TernPrivileges& privileges = TernPrivileges::Instance();
    for (int i = 0; i < command.GetInfoCount(); ++i) {
        SDObjectStageInfo info(0, 0);
        if (!command.GetInfo(i, info))
            continue;
        DataInfo row;
        row.id = info.GetObjectId();
        // Both start equal, so a row the user leaves alone is not reported as changed.
        row.serverStage = row.chosenStage = info.GetStageId();
        if (info.GetObjectType() == kObjPage) {
            LxPage page;
            LxDocument holder;
            // The page's index comes from the open documents, not from the server's answer; a page
            // not found there gets no row.
            LxDocument::FindPageInOpenDocuments(page, row.id, tern::doc::kPages, holder);
            if (!page.IsValid())
                continue;
            row.name = std::to_wstring(page.GetPageIndex());
            // Judged by the stage the object has on the server together with the document's stage.
            // A row that fails is left out without a message, so there may be fewer rows than ids
            // passed in.
            if (privileges.HasStagePrivilege(tern::priv::kPageStage, row.serverStage, ceId, documentStage))
                mPageRows.push_back(row);
        } else if (info.GetObjectType() == kObjEi) {
            row.name = info.GetName();
            if (privileges.HasStagePrivilege(tern::priv::kEiStage, row.serverStage, ceId, documentStage))
                mEiRows.push_back(row);
        }
    }
    mPagesTable.updateContent();
    mEIsTable.updateContent();
}

// Adds to `stages` without clearing it, and emplace keeps an entry already there for the same id.
// A row on server stage 2 with 5 chosen adds its id with 5; set back to 2, it adds nothing.
void TernChangeStageDialog::GetChosenPageStages(std::map<int32_t, int32_t>& stages) const
{
    for (const DataInfo& row : mPageRows)
        if (row.chosenStage != row.serverStage)
            stages.emplace(row.id, row.chosenStage);
}

void TernChangeStageDialog::GetChosenEIStages(std::map<int32_t, int32_t>& stages) const
{
    for (const DataInfo& row : mEiRows)
        if (row.chosenStage != row.serverStage)
            stages.emplace(row.id, row.chosenStage);
}

int32_t TernChangeStageDialog::GetPageRowStage(int row) const
{
    // The present choice, changed or not; 0 for a row outside the list.
    return row >= 0 && row < static_cast<int>(mPageRows.size()) ? mPageRows[static_cast<size_t>(row)].chosenStage : 0;
}

int32_t TernChangeStageDialog::GetEIRowStage(int row) const
{
    return row >= 0 && row < static_cast<int>(mEiRows.size()) ? mEiRows[static_cast<size_t>(row)].chosenStage : 0;
}

void TernChangeStageDialog::buttonClicked(juce::Button* button)
{
    if (button != &mOkButton)
        return;
    // Ends with 1 whether or not a stage was changed; the choices stay in the rows for the two
    // getters while the dialog exists.
    if (OvDialogManager* manager = GetDialogManager())
        manager->EndDialog(1);
}

void TernChangeStageDialog::resized()
{
    // The layout is made late in BuildWindow, so a size change before that has nothing to place.
    if (mLayout)
        mLayout->SetBounds(0, 0, getWidth(), getHeight());
}

void TernChangeStageDialog::paint(juce::Graphics& g) { g.fillAll(juce::Colour(237, 239, 241)); }

/*
 * Lets the user settle, row by row or for the whole table, what happens to images and which binary
 * type they get. The cell components hold no record data: each keeps a row number, Refresh loads
 * that row from the dialog's records, and the listener writes a user's change straight back. Batch
 * edits change the records first and then have the table refresh its cells. Ok closes the dialog
 * only once Validate finds nothing to report. Cancel does not undo edits in the dialog's records,
 * so a caller has to go by the dialog's result.
 */
#include "InsertImagesDialogComp.h"

#include "TernAssetsText.h"
#include "TernBinaryFileType.h"
#include "TernErrorManager.h"
#include "TernTableHeader.h"

#include "OvDialogManager.h"

#include <algorithm>

namespace {

constexpr int kNameColumn = 1, kPageColumn = 2, kChoiceColumn = 3, kTypeColumn = 4;
// One id serves every row, because JUCE applies a radio group only among the children of one
// parent, here a single ToggleButtonGroupComp.
constexpr int kChoiceGroup = 1234;

// The name goes in after translation, so a translated text has to keep the %s; without it the name
// is not shown.
juce::String InsertNamed(const wchar_t* message, const std::wstring& name)
{
    return AssetText(message).replace("%s", juce::String(name.c_str()));
}

} // namespace

// ---- ToggleButtonGroupComp ----

InsertImagesDialogComp::ToggleButtonGroupComp::ToggleButtonGroupComp(InsertImagesDialogComp& dialog)
    : mDialog(dialog)
{
    mGroup.setBounds(0, 0, 100, 70);
    addAndMakeVisible(mGroup);
    // The buttons start at 8, 28 and 48 and are 22 high, so the last ends at 70, the bottom of the
    // group box and within the table's row height of 75.
    int y = 8;
    for (juce::ToggleButton* b : {&mInsert, &mIgnore, &mNothing}) {
        b->setButtonText(AssetText(b == &mInsert ? L"Insert" : b == &mIgnore ? L"Ignore" : L"Nothing"));
        b->setRadioGroupId(kChoiceGroup);
        b->setBounds(5, y, 90, 22);
        b->addListener(this);
        // Makes a right click on a button reach mouseDown here; the component would otherwise get
        // only the clicks on itself.
        b->addMouseListener(this, false);
        addAndMakeVisible(*b);
        y += 20;
    }
    mNothing.setToggleState(true, juce::dontSendNotification);
}

InsertImagesDialogComp::ToggleButtonGroupComp::~ToggleButtonGroupComp() = default;

// Runs each time the table gives this component a row, which may not be the one it showed before,
// so mRow and the button states are set anew. It also writes: a mandatory record is set to Insert
// here.
void InsertImagesDialogComp::ToggleButtonGroupComp::Refresh(int row)
{
    mRow = row;
    auto& records = mDialog.Records();
    if (row < 0 || row >= static_cast<int>(records.size())) return;
    TernBinariesToDAM& record = records[static_cast<size_t>(row)];
    if (record.IsMandatory()) record.SetChoice(TernBinariesToDAM::kInsert);
    // Cleared first because a choice outside the three cases lights no button, and without
    // notification because showing a row must not count as a click.
    for (juce::ToggleButton* b : {&mInsert, &mIgnore, &mNothing}) b->setToggleState(false, juce::dontSendNotification);
    switch (record.GetChoice()) {
    case TernBinariesToDAM::kInsert: mInsert.setToggleState(true, juce::dontSendNotification); break;
    case TernBinariesToDAM::kIgnore: mIgnore.setToggleState(true, juce::dontSendNotification); break;
    case TernBinariesToDAM::kNothing: mNothing.setToggleState(true, juce::dontSendNotification); break;
    default: break;
    }
    setEnabled(!record.IsMandatory());
}

// In a radio group the button being switched off can report a click too. Only the one that is now
// on may set the choice, or the old button could overwrite it.
void InsertImagesDialogComp::ToggleButtonGroupComp::buttonClicked(juce::Button* button)
{
    auto& records = mDialog.Records();
    if (mRow < 0 || mRow >= static_cast<int>(records.size()) || !button->getToggleState()) return;
    records[static_cast<size_t>(mRow)].SetChoice(button == &mInsert   ? TernBinariesToDAM::kInsert
                                                 : button == &mIgnore ? TernBinariesToDAM::kIgnore
                                                                      : TernBinariesToDAM::kNothing);
}

void InsertImagesDialogComp::ToggleButtonGroupComp::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown()) mDialog.ShowBatchChoiceMenu();
}

// ---- ComboBoxCustomComp ----

InsertImagesDialogComp::ComboBoxCustomComp::ComboBoxCustomComp(InsertImagesDialogComp& dialog) : mDialog(dialog)
{
    for (const TernBinaryFileType& type : LoadBinaryFileTypes()) mCombo.addItem(juce::String(type.name.c_str()), type.id);
    mCombo.setBounds(0, 0, 100, 25);
    mCombo.addListener(this);
    mCombo.addMouseListener(this, false);
    addAndMakeVisible(mCombo);
}

InsertImagesDialogComp::ComboBoxCustomComp::~ComboBoxCustomComp() = default;

void InsertImagesDialogComp::ComboBoxCustomComp::Refresh(int row)
{
    mRow = row;
    auto& records = mDialog.Records();
    if (row < 0 || row >= static_cast<int>(records.size())) return;
    // JUCE reserves id 0 for an empty selection, so type 0 clears whatever the combo showed for an
    // earlier row. Without notification, as comboBoxChanged would write to the record.
    const int32_t type = records[static_cast<size_t>(row)].GetBinaryType();
    if (type != 0) mCombo.setSelectedId(type, juce::dontSendNotification);
    else mCombo.setSelectedId(0, juce::dontSendNotification);
}

void InsertImagesDialogComp::ComboBoxCustomComp::comboBoxChanged(juce::ComboBox*)
{
    auto& records = mDialog.Records();
    if (mRow >= 0 && mRow < static_cast<int>(records.size()))
        records[static_cast<size_t>(mRow)].SetBinaryType(mCombo.getSelectedId());
}

void InsertImagesDialogComp::ComboBoxCustomComp::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown()) mDialog.ShowBatchChoiceMenu();
}

// ---- InsertImagesDialogComp ----

InsertImagesDialogComp::InsertImagesDialogComp(const std::vector<TernBinariesToDAM>& records)
    : mRecords(records)
{
    setSize(520, 380);
    mImagesLabel.setText(AssetText(L"Images not in DAM:"), juce::dontSendNotification);
    mImagesLabel.setBounds(15, 16, 250, 22);
    mTypesLabel.setText(AssetText(L"Set all types to:"), juce::dontSendNotification);
    mTypesLabel.setBounds(15, 48, 130, 22);
    for (juce::Label* label : {&mImagesLabel, &mTypesLabel}) {
        label->setColour(juce::Label::textColourId, juce::Colours::black);
        addAndMakeVisible(*label);
    }

    mBatch.setButtonText(AssetText(L"Batch choice"));
    mBatch.setBounds(370, 14, 140, 24);
    mBatch.setEnabled(std::any_of(mRecords.begin(), mRecords.end(), [](const TernBinariesToDAM& r) { return !r.IsMandatory(); }));
    for (const TernBinaryFileType& type : LoadBinaryFileTypes()) mApplyType.addItem(juce::String(type.name.c_str()), type.id);
    mApplyType.setBounds(150, 45, 360, 24);
    mApplyType.addListener(this);
    addAndMakeVisible(mBatch);
    addAndMakeVisible(mApplyType);

    TernTableHeader::Install(mTable);
    auto& header = mTable.getHeader();
    const int flags = juce::TableHeaderComponent::defaultFlags;
    // The widths add up to 580 in a table 500 wide. Only the name column has room between its
    // limits (125 to 310), so stretching to fit takes the excess from it.
    header.addColumn(AssetText(L"Exchange file name"), kNameColumn, 310, 125, 310, flags);
    header.addColumn(AssetText(L"Page number"), kPageColumn, 70, 70, 70, flags);
    header.addColumn(AssetText(L"Choice"), kChoiceColumn, 100, 100, 100, flags);
    header.addColumn(AssetText(L"Binary Type"), kTypeColumn, 100, 100, 100, flags);
    header.setStretchToFitActive(true);
    mTable.setHeaderHeight(22);
    mTable.setRowHeight(75);
    mTable.setOutlineThickness(2);
    mTable.setColour(juce::ListBox::backgroundColourId, juce::Colours::white);
    mTable.setBounds(10, 85, 500, 250);
    addAndMakeVisible(mTable);

    mCancel.setButtonText(AssetText(L"Cancel"));
    mCancel.setBounds(430, 348, 80, 24);
    mOk.setButtonText(AssetText(L"Ok"));
    mOk.setBounds(340, 348, 80, 24);
    for (juce::Button* b : {static_cast<juce::Button*>(&mBatch), static_cast<juce::Button*>(&mCancel),
                            static_cast<juce::Button*>(&mOk)}) {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    mTable.updateContent();
}

InsertImagesDialogComp::~InsertImagesDialogComp() = default;

void InsertImagesDialogComp::ApplyBatchChoice(int32_t choice)
{
    for (TernBinariesToDAM& record : mRecords)
        record.SetChoice(record.IsMandatory() ? TernBinariesToDAM::kInsert : choice);
    // Updating the content makes the table call refreshComponentForCell for the cells on show,
    // which brings the new choices to their buttons.
    mTable.updateContent();
    mTable.repaint();
}

void InsertImagesDialogComp::ShowBatchChoiceMenu()
{
    juce::PopupMenu menu;
    menu.addItem(1, AssetText(L"Choose \"insert all\"."));
    menu.addItem(2, AssetText(L"Choose \"ignore all\"."));
    menu.addItem(3, AssetText(L"Choose \"none all\"."));
    // The menu call returns at once and the pick arrives later, when the dialog may be gone; the
    // safe pointer is then null. A menu dismissed without a pick reports 0, which the range test
    // drops.
    juce::Component::SafePointer<InsertImagesDialogComp> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options(), [self](int picked) {
        if (!self || picked < 1 || picked > 3) return;
        self->ApplyBatchChoice(picked == 1 ? TernBinariesToDAM::kInsert
                               : picked == 2 ? TernBinariesToDAM::kIgnore
                                             : TernBinariesToDAM::kNothing);
    });
}

// Stops at the first failing row, so the user sees one problem per Ok. A row to be inserted needs
// a type found in the loaded list; an optional row set to Ignore or Nothing passes whatever its
// type is.
juce::String InsertImagesDialogComp::Validate()
{
    for (size_t row = 0; row < mRecords.size(); ++row) {
        const TernBinariesToDAM& record = mRecords[row];
        juce::String message;
        if (record.IsMandatory() && record.GetChoice() != TernBinariesToDAM::kInsert) {
            message = InsertNamed(L"The exchange file name '%s' is mandatory and not being inserted.",
                            record.GetExchangeFileName());
        } else if (record.IsMandatory() || record.GetChoice() == TernBinariesToDAM::kInsert) {
            const std::vector<TernBinaryFileType>& types = LoadBinaryFileTypes();
            const bool known = std::any_of(types.begin(), types.end(),
                                           [&](const TernBinaryFileType& t) { return t.id == record.GetBinaryType(); });
            if (!known)
                message = InsertNamed(L"The exchange file name '%s' does not have the binary type selected.",
                                record.GetExchangeFileName());
        }
        if (message.isNotEmpty()) {
            mTable.selectRow(static_cast<int>(row));
            return message;
        }
    }
    return {};
}

int InsertImagesDialogComp::getNumRows() { return static_cast<int>(mRecords.size()); }

void InsertImagesDialogComp::paintRowBackground(juce::Graphics& g, int row, int, int, bool selected)
{
    if (selected) g.fillAll(juce::Colour(0x401111EE));
    else g.fillAll(row % 2 ? juce::Colour(242, 242, 242) : juce::Colours::white);
}

void InsertImagesDialogComp::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    if (row < 0 || row >= static_cast<int>(mRecords.size())) return;
    const TernBinariesToDAM& record = mRecords[static_cast<size_t>(row)];
    // The choice and type columns yield an empty string, as their cells are components that paint
    // themselves. The conditional makes a temporary, which the const reference keeps alive to the
    // end of the method.
    const std::wstring& text = columnId == kNameColumn   ? record.GetExchangeFileName()
                               : columnId == kPageColumn ? record.GetPageNumber()
                                                         : std::wstring();
    if (text.empty()) return;
    g.setColour(juce::Colours::black);
    g.setFont(14.0f);
    g.drawText(juce::String(text.c_str()), 7, 8, width - 4, height, juce::Justification::topLeft, true);
}

// JUCE hands over the existing component: it has to be returned or deleted here, and the returned
// one belongs to the table. A component of the right class is reused and pointed at the new row.
// The cast gives null for no component and for one of another class, and deleting null is
// harmless.
juce::Component* InsertImagesDialogComp::refreshComponentForCell(int row, int columnId, bool,
                                                                 juce::Component* existing)
{
    if (columnId == kChoiceColumn) {
        auto* cell = dynamic_cast<ToggleButtonGroupComp*>(existing);
        if (!cell) {
            delete existing;
            cell = new ToggleButtonGroupComp(*this);
        }
        cell->Refresh(row);
        return cell;
    }
    if (columnId == kTypeColumn) {
        auto* cell = dynamic_cast<ComboBoxCustomComp*>(existing);
        if (!cell) {
            delete existing;
            cell = new ComboBoxCustomComp(*this);
        }
        cell->Refresh(row);
        return cell;
    }
    delete existing;
    return nullptr;
}

void InsertImagesDialogComp::backgroundClicked(const juce::MouseEvent&) { mTable.deselectAllRows(); }

void InsertImagesDialogComp::mouseDown(const juce::MouseEvent&) { mTable.deselectAllRows(); }

void InsertImagesDialogComp::buttonClicked(juce::Button* button)
{
    if (button == &mBatch) {
        ShowBatchChoiceMenu();
        return;
    }
    OvDialogManager* manager = GetDialogManager();
    if (button == &mCancel) {
        if (manager) manager->EndDialog(0);
        return;
    }
    if (button != &mOk) return;
    const juce::String message = Validate();
    // The dialog stays open with the failing row selected, so the user can correct it and press Ok
    // again.
    if (message.isNotEmpty()) {
        TernErrorManager::Instance().ShowWarning(L"Tern", message.toWideCharPointer());
        return;
    }
    if (manager) manager->EndDialog(1);
}

void InsertImagesDialogComp::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo != &mApplyType) return;
    const int type = mApplyType.getSelectedId();
    if (type == 0) return;
    // Overwrites the type of every row, mandatory and ignored ones included; types picked in
    // single rows afterwards stand until the next use.
    for (TernBinariesToDAM& record : mRecords) record.SetBinaryType(type);
    mTable.updateContent();
    mTable.repaint();
}

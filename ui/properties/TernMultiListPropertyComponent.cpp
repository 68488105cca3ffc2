/*
 * Edits a set of ids kept as comma-separated text, while the row shows the matching entry texts.
 * The wrapper holds the id text beside a read-only editor, and SetIdText changes both together.
 * Its button runs a modal check-box dialog that starts from the current ids and builds a new id
 * text on Ok. That text then goes to the wrapper, the property and the listeners, in this order.
 * IdPieces does the splitting for both the dialog and the display.
 */
#include "TernMultiListPropertyComponent.h"

#include "OvMessageBoxes.h"
#include "TernPropertiesText.h"
#include "TernCheckListBoxModel.h"
#include "TernEditorText.h"
#include "TernFilterOperators.h"
#include "TernGlobalData.h"
#include "TernListBox.h"

#include <vector>

namespace {

// The pieces of an id text split at every ",", empty ones kept.
std::vector<std::wstring> IdPieces(const std::wstring& text)
{
    // "3,,7" gives "3", "" and "7", and an empty text gives one empty piece. Callers drop the
    // empty pieces when reading them as integers fails.
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(L',', start);
        pieces.push_back(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos)
            return pieces;
        start = comma + 1;
    }
}

} // namespace

// The model is declared before the list in the class, so it already exists when the list's
// initialiser takes its pointer. Swapping the two members would hand the list a null model.
TernMultiListPropertyComponent::InternalMultiListDialog::InternalMultiListDialog(int32_t choiceListId,
                                                                                 const std::wstring& idText)
    : mModel(std::make_unique<TernCheckListBoxModel>(this)),
      mList(std::make_unique<TernListBox>("lbMultiList", mModel.get())), mCancel(PropertyText(L"Cancel")), mOk(PropertyText(L"Ok")),
      mSelectAll(PropertyText(L"Select All")), mDeselectAll(PropertyText(L"Deselect All"))
{
    mCancel.setName("btCancel");
    mOk.setName("btOk");
    mSelectAll.setName("btSelectAll");
    mDeselectAll.setName("btDeselectAll");
    mList->setOutlineThickness(1);
    for (const auto& [id, entry] : TernGlobalData::Instance().GetDefAuxDataList(choiceListId))
        if (!entry.text.empty())
            mModel->AddItem(entry.text, id, 0, false);
    // Runs after the rows are added, because ids are checked on existing rows. Pieces that don't
    // read whole as integers are skipped.
    for (const std::wstring& piece : IdPieces(idText)) {
        int32_t id = 0;
        if (terneditor::ReadWholeInt(piece, id))
            mModel->SetCheckedById(true, id, 0);
    }
    mList->updateContent();
    addAndMakeVisible(*mList);
    for (juce::TextButton* button : {&mCancel, &mOk, &mSelectAll, &mDeselectAll}) {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    setSize(395, 285);
}

TernMultiListPropertyComponent::InternalMultiListDialog::~InternalMultiListDialog()
{
    mList->setModel(nullptr);
}

juce::Button& TernMultiListPropertyComponent::InternalMultiListDialog::GetButton(const juce::String& name)
{
    for (juce::TextButton* button : {&mCancel, &mOk, &mSelectAll, &mDeselectAll})
        if (button->getName() == name)
            return *button;
    // An unknown name yields the Ok button, since a reference has to be returned.
    return mOk;
}

void TernMultiListPropertyComponent::InternalMultiListDialog::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // At 395 x 285 the list spans y 8 to 247 and the buttons y 255 to 280. From the left, Select
    // All starts at x 8, Deselect All at 101, Ok at 209 and Cancel at 302.
    mList->setBounds(8, 8, w - 16, h - 46);
    mSelectAll.setBounds(8, h - 30, 85, 25);
    mDeselectAll.setBounds(8 + 85 + 8, h - 30, 85, 25);
    mCancel.setBounds(w - 93, h - 30, 85, 25);
    mOk.setBounds(w - 93 - 93, h - 30, 85, 25);
}

void TernMultiListPropertyComponent::InternalMultiListDialog::buttonClicked(juce::Button* button)
{
    // Without a dialog manager no button has an effect, Select All and Deselect All included.
    OvDialogManager* manager = GetDialogManager();
    if (!manager)
        return;
    if (button == &mSelectAll || button == &mDeselectAll) {
        for (int i = 0; i < mModel->getNumRows(); ++i)
            mModel->SetItemChecked(i, button == &mSelectAll);
        mList->updateContent();
        mList->repaint();
        return;
    }
    if (button == &mCancel) {
        manager->EndDialog(0);
        return;
    }
    // Built afresh from the model's rows, so the ids come out in list order: an incoming "9,4"
    // leaves as "4,9" when 4 is listed first. With nothing checked the result is empty, which is
    // still a valid Ok.
    std::wstring result;
    for (int i = 0; i < mModel->getNumRows(); ++i) {
        int32_t id = 0;
        if (mModel->IsItemChecked(i, &id)) {
            if (!result.empty())
                result += L",";
            result += std::to_wstring(id);
        }
    }
    // Set before the dialog ends, because the caller reads it as soon as the modal run returns 1.
    mResult = result;
    manager->EndDialog(1);
}

std::wstring TernMultiListPropertyComponent::GetDisplayText(int32_t choiceListId, const std::wstring& idText)
{
    const auto& list = TernGlobalData::Instance().GetDefAuxDataList(choiceListId);
    std::wstring shown;
    bool first = true;
    for (const std::wstring& piece : IdPieces(idText)) {
        int32_t id = 0;
        if (!terneditor::ReadWholeInt(piece, id))
            continue;
        auto it = list.find(id);
        if (it == list.end())
            continue;
        // A flag rather than a test for empty output, so that an entry with empty text still gets
        // its separator: "" followed by "Red" gives ",Red".
        if (!first)
            shown += L",";
        shown += it->second.text;
        first = false;
    }
    return shown;
}

TernMultiListPropertyComponent::InternalWrapperComponent::InternalWrapperComponent(
    TernMultiListPropertyComponent& row, bool filterMode)
    : mRow(row), mButton("...")
{
    const TernProperty& property = row.GetProperty();
    mText.setReadOnly(true);
    mText.setEnabled(property.IsEditable());
    mButton.setEnabled(property.IsEditable());
    mButton.addListener(this);
    addAndMakeVisible(mText);
    addAndMakeVisible(mButton);
    if (filterMode)
        AddOperator(ternfilter::kTextBits, &mText, nullptr);
    SetIdText(property.GetTextValue());
}

TernMultiListPropertyComponent::InternalWrapperComponent::~InternalWrapperComponent() { mButton.removeListener(this); }

void TernMultiListPropertyComponent::InternalWrapperComponent::SetIdText(const std::wstring& ids)
{
    // The ids are kept apart from the editor because the shown texts can't be turned back into
    // ids.
    mIdText = ids;
    mText.setText(juce::String(GetDisplayText(mRow.GetProperty().GetChoiceListId(), ids).c_str()),
                  juce::dontSendNotification);
}

void TernMultiListPropertyComponent::InternalWrapperComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    mText.setBounds(0, 0, w - 20, h);
    mButton.setBounds(w - 20, 0, 20, h);
    LayOutOperator();
}

void TernMultiListPropertyComponent::InternalWrapperComponent::buttonClicked(juce::Button*)
{
    // The row can be deleted while the modal loop runs. The safe pointer then turns null, and the
    // check after the dialog returns before any member is touched.
    const juce::Component::SafePointer<juce::Component> alive(this);
    InternalMultiListDialog dialog(mRow.GetProperty().GetChoiceListId(), mIdText);
    if (RunModalDialog(dialog, mRow.GetProperty().GetLabel(), false) != 1 || !alive)
        return;
    SetIdText(dialog.GetResultText());
    mRow.GetProperty().SetTextValue(mIdText);
    mRow.NotifyListeners();
}

TernMultiListPropertyComponent::TernMultiListPropertyComponent(const TernProperty& property, bool filterMode)
    : TernWrappedPropertyComponent(property, 22)
{
    MakeWrapper(filterMode);
}

// Takes the id text, not the editor's content, which holds display texts.
void TernMultiListPropertyComponent::StoreValue() { GetProperty().SetTextValue(GetWrapper().mIdText); }

std::wstring TernMultiListPropertyComponent::ShownValue() const { return GetWrapper().mIdText; }

void TernMultiListPropertyComponent::ShowValue(const std::wstring& value) { GetWrapper().SetIdText(value); }

void TernMultiListPropertyComponent::SetValueText(const std::wstring& text, const std::wstring&)
{
    // The text is stored as given: "4,x,9" keeps all three pieces, though "x" is never shown.
    GetWrapper().SetIdText(text);
    StoreValue();
    AcceptValue();
}

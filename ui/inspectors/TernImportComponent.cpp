/*
 * Edits two values of the page items selected in the served document, a virtual path id and a
 * registration tag, and runs the import of their files. UpdateFromDocument comes first: it stores
 * the document reference, reloads the path list when the configuration changes and shows the
 * items' common values without notifying listeners. User edits come back through the listener
 * callbacks, which fetch the selected items afresh and write the new value into them. With a null
 * mDocument the callbacks write nothing and Import shows a warning.
 */
#include "TernImportComponent.h"

#include "OvException.h"
#include "OvMessageBoxes.h"
#include "OvTranslate.h"
#include "TernCEManager.h"
#include "OvUTF8Conv.h"
#include "TernErrorManager.h"
#include "TernLog/TernLog.h"
#include "document/LxDocument.h"

#include <string>

namespace {

const wchar_t* const kNoneSelected = L"(there are no virtual paths selected)";
const wchar_t* const kNoneAvailable = L"(there are no virtual paths available)";
const wchar_t* const kMultipleValues = L"(multiple values)";

juce::String Translated(const wchar_t* text) { return juce::String(Translate(text).c_str()); }

// The document kinds the palette serves.
bool IsImportKind(int32_t kind) { return kind == 1 || kind == 3; }

// The exception's message, for the wide log: its UTF-8 text decoded (a file name outside
// ASCII would make the log's narrow conversion throw out of the handler).
std::wstring MessageOf(const OvException& e)
{
    // get_error_info returns null when the exception carries no such detail; what() then gives the
    // text.
    const std::string* message = boost::get_error_info<TernExcInfo>(e);
    return Utf8ToWide(message ? *message : std::string(e.what()));
}

} // namespace

TernImportComponent::TernImportComponent()
{
    setName("TernImportComponent");
    for (auto [label, text] : {std::pair{&mVirtualPathLabel, L"Virtual Path:"}, {&mRegistrationLabel, L"Registration tag"}}) {
        label->setText(Translated(text), juce::dontSendNotification);
        label->setFont(juce::Font(15.0f));
        label->setJustificationType(juce::Justification::centredLeft);
        label->setColour(juce::Label::textColourId, juce::Colours::black); // on the panel's light grey
        addAndMakeVisible(*label);
    }
    mVirtualPath.setEditableText(false);
    mVirtualPath.setJustificationType(juce::Justification::centredLeft);
    mVirtualPath.setTextWhenNothingSelected(Translated(kNoneSelected));
    mVirtualPath.setTextWhenNoChoicesAvailable(Translated(kNoneAvailable));
    mVirtualPath.addListener(this);
    addAndMakeVisible(mVirtualPath);
    mRegistration.setName("teRegister");
    mRegistration.setMultiLine(false);
    mRegistration.setReadOnly(false);
    mRegistration.addListener(this);
    addAndMakeVisible(mRegistration);
    mImport.setButtonText(Translated(L"Import"));
    mImport.addListener(this);
    addAndMakeVisible(mImport);
}

// The widgets are members and still alive in this body, so the listener registrations are undone
// before members and base classes go.
TernImportComponent::~TernImportComponent()
{
    mVirtualPath.removeListener(this);
    mRegistration.removeListener(this);
    mImport.removeListener(this);
}

void TernImportComponent::LoadVirtualPaths(int32_t ceId)
{
    // mCeId starts at -1, so a first call with 0 does not count as already loaded.
    if (ceId == mCeId)
        return;
    mCeId = ceId;
    mVirtualPath.clear(juce::dontSendNotification);
    // False keeps the editor from notifying; otherwise the empty text would reach
    // textEditorTextChanged and could wipe the tags of selected items.
    mRegistration.setText({}, false);
    TernCEManager& ces = TernCEManager::Instance();
    const auto add = [this](const std::vector<TernVirtualPathData>& paths) {
        for (const TernVirtualPathData& path : paths)
            if (path.GetId() != 0) // JUCE takes no item id 0
                mVirtualPath.addItem(juce::String(path.GetName().c_str()), path.GetId());
    };
    if (ceId != 0) {
        add(ces.GetVirtualPaths(ceId));
    } else {
        for (const auto& [id, ce] : ces.GetCEs())
            add(ce->GetVirtualPaths());
    }
}

// Queries the document on each call and keeps no list, so the result follows the current
// selection; a null reference gives an empty vector.
std::vector<LxPageItem> TernImportComponent::SelectedItems() const
{
    std::vector<LxPageItem> items;
    if (!mDocument.IsNull())
        LxDocument(mDocument).GetSelectedPageItems(items, true, false);
    return items;
}

void TernImportComponent::UpdateFromDocument(const LxDocument& document)
{
    // Cleared before the checks, so an early return leaves no document for the edit callbacks to
    // write into.
    mDocument = host::UIDRef();
    if (document.GetDocumentId() == 0 || !IsImportKind(document.GetKind())) {
        mImport.setEnabled(false);
        return;
    }
    // The list must hold the right configuration before an id is selected below, since the combo
    // box can only select an id it contains.
    if (document.GetCeId() != mCeId)
        LoadVirtualPaths(document.GetCeId());
    mImport.setEnabled(true);
    mDocument = document.GetUIDRef();

    const std::vector<LxPageItem> items = SelectedItems();
    if (items.empty()) {
        mVirtualPath.setTextWhenNothingSelected(Translated(kNoneSelected));
        mVirtualPath.setSelectedId(0, juce::dontSendNotification);
        mRegistration.setText({}, false);
        return;
    }
    // The first item sets the expected values and the rest are compared with them. For path ids 7,
    // 7, 9 the third item sets pathsDiffer and pathId becomes -1, which selects id 0, that is no
    // entry. For tags A, B, A the text is replaced at B and stays replaced at the last A, which
    // differs from it too.
    int32_t pathId = items.front().GetVirtualPathId();
    std::wstring tag = items.front().GetTagRegistration();
    bool pathsDiffer = false;
    for (const LxPageItem& item : items) {
        if (!pathsDiffer && item.GetVirtualPathId() != pathId) {
            pathsDiffer = true;
            pathId = -1;
        }
        if (item.GetTagRegistration() != tag)
            tag = Translate(kMultipleValues);
    }
    // The nothing-selected text tells of differing paths only while they differ.
    mVirtualPath.setTextWhenNothingSelected(Translated(pathsDiffer ? kMultipleValues : kNoneSelected));
    // Set without notification, as showing a value must not write it back to the items through
    // comboBoxChanged.
    mVirtualPath.setSelectedId(pathId > 0 ? pathId : 0, juce::dontSendNotification);
    mRegistration.setText(juce::String(tag.c_str()), false);
}

void TernImportComponent::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo != &mVirtualPath || mDocument.IsNull())
        return;
    const int32_t pathId = mVirtualPath.getSelectedId();
    for (LxPageItem& item : SelectedItems())
        item.SetVirtualPathId(pathId);
}

void TernImportComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != &mRegistration || mDocument.IsNull())
        return;
    const std::wstring tag = mRegistration.getText().toWideCharPointer();
    for (LxPageItem& item : SelectedItems())
        item.SetTagRegistration(tag);
}

void TernImportComponent::buttonClicked(juce::Button* button)
{
    if (button == &mImport)
        Import();
}

// Works through the selected items one by one, or through the document's items after a yes. The
// two inner handlers log a failed item and let the loop go on; another std::exception reaches the
// outer handler, which ends the import with a log entry and no notice.
void TernImportComponent::Import()
{
    try {
        if (mDocument.IsNull()) {
            TernErrorManager::Instance().ShowWarning(Translate(L"Tern"),
                                                     Translate(L"You must select a document to import."));
            return;
        }
        std::vector<LxPageItem> items = SelectedItems();
        if (items.empty()) {
            if (AskYesNo(kOvIconQuestion, Translated(L"Tern"),
                         Translated(L"Do you want to import all virtual path to the active document?")) != 1)
                return;
            LxDocument(mDocument).GetPageItems(items, true, false, true, true);
        }
        int notPlaced = 0;
        for (LxPageItem& item : items) {
            try {
                static_cast<void>(item.PlaceVirtualPathFile(true)); // false: nothing to place, or shown
            } catch (const OvSoapException& e) {
                BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Import: download failed: " << MessageOf(e);
            } catch (const OvImportImageException& e) {
                ++notPlaced;
                BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Import: " << MessageOf(e);
            }
        }
        const std::wstring done = notPlaced == 0 ? std::wstring(L"Import complete.")
                                                 : L"Import complete. " + std::to_wstring(notPlaced) +
                                                       L" item(s) could not be placed.";
        TernErrorManager::Instance().ShowNotice(L"Tern", done);
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Import stopped: " << Utf8ToWide(e.what());
    }
}

// Stacks the rows 30 apart and gives the tag editor the space left above the button. At 200 by
// 300, x is 10 and w is 180; the rows start at 10, 40, 70 and 100, the editor is 300 - 100 - 30 =
// 170 high and ends at 270, and the button covers 275 to 300.
void TernImportComponent::resized()
{
    const int width = getWidth(), height = getHeight();
    const int margin = std::min(width, 20), x = margin / 2, w = width - margin;
    const int y0 = std::min(height, 10), y1 = std::min(height, y0 + 30), y2 = std::min(height, y1 + 30),
              y3 = std::min(height, y2 + 30);
    mVirtualPathLabel.setBounds(x, y0, w, 25);
    mVirtualPath.setBounds(x, y1, w, 25);
    mRegistrationLabel.setBounds(x, y2, w, 25);
    mRegistration.setBounds(x, y3, w, height - y3 - 30);
    mImport.setBounds(x, height - 25, w, 25);
}

/*
 * Carries out the File and Edit menu actions on the front document and the current selection. The
 * table from HostEditActions describes each action and its shortcut and names the component class,
 * whose UpdateActionStates enables the actions and whose DoAction runs them. Copied text is kept
 * here while copied page items go to the scrap, and one flag shared by copy, paste and the state
 * update tells which of the two is current. Failures of most edits are shown in an alert.
 */
#include "ui/HostEditActions.h"

#include "app/ScrapSuite.h"
#include "app/Session.h"
#include "core/Database.h"
#include "core/Utf8.h"
#include "model/Change.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "ui/ActionComponent.h"
#include "ui/Alerts.h"
#include "ui/LayoutHitTest.h"
#include "ui/LayoutView.h"
#include "ui/SelectionManager.h"
#include "ui/TextEditing.h"
#include "ui/UiMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace host {

namespace {

constexpr ImplementationID kHostEditActionComponentImpl{0x7C12};

// A function-local static is built at first use, so the handler can be set or asked for at any
// point of start-up. It is empty until SetQuitHandler fills it, and Quit stays disabled until
// then.
std::function<void()>& EditQuitHandler()
{
    static std::function<void()> quit;
    return quit;
}

// Text cut or copied; the page items go to the scrap (ScrapSuite.h). The newer of the
// two is what Paste pastes.
struct EditClipboard {
    std::wstring text;
    bool holdsText = false;
};
// With holdsText false, Paste turns to the scrap.
EditClipboard gEditClipboard;

Database* EditFront()
{
    Session* s = Session::Get();
    return s ? s->GetFrontDocument().db : nullptr;
}

// A step named "Cut" gives "Undo Cut"; a null step or an empty name gives the bare verb.
std::wstring EditStepText(const wchar_t* verb, const UndoStep* step)
{
    std::wstring text = verb;
    if (step && !step->name.empty()) text += L" " + std::wstring(step->name.begin(), step->name.end());
    return text;
}

void EditReport(ErrorCode error)
{
    if (error != kSuccess) EditErrorAlert(error);
}

// Runs `edit` as one undo step named `name`.
ErrorCode EditStep(const char* name, const std::function<ErrorCode()>& edit)
{
    // The edit runs between begin and end, so the commands it issues belong to this sequence. Its
    // result is set on the sequence even when it is kSuccess, and the caller gets the code that
    // ending the sequence returns.
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName(name);
    seq->SetError(edit());
    return CmdUtils::EndCommandSequence(seq);
}

bool EditCopy()
{
    SelectionManager* m = SelectionManager::Get();
    if (!m) return false;
    if (m->HasTextSelection()) {
        // A bare caret copies nothing and leaves the clipboard as it was; false also stops EditCut
        // from deleting.
        if (m->TextStart() == m->TextEnd()) return false;
        gEditClipboard = {TextEditing::SelectedText(), true};
        return true;
    }
    // The text is dropped after the items have reached the scrap. If that copy fails, text copied
    // earlier can still be pasted.
    if (ScrapSuite::Copy() != kSuccess) return false;
    gEditClipboard = {};
    return true;
}

void EditCut()
{
    SelectionManager* m = SelectionManager::Get();
    // Nothing is deleted unless the copy succeeded, so a failed Cut loses no content.
    if (!m || !EditCopy()) return;
    if (m->HasTextSelection()) {
        // EditCopy answered true, so the text selection is a range here and not a caret.
        EditReport(TextEditing::DeleteBackward());
        return;
    }
    // The list is copied before DeselectAll empties the selection, and the selection is cleared
    // before the delete so that it does not point at items that are gone.
    const UIDList items = m->SelectedItems();
    m->DeselectAll();
    EditReport(EditStep("Cut", [&] { return LayoutCmds::DeleteItems(items); }));
}

void EditPaste()
{
    SelectionManager* m = SelectionManager::Get();
    if (!m) return;
    // Copied text needs a text selection to go to. Without one Paste does nothing, rather than
    // fall back to older items in the scrap.
    if (gEditClipboard.holdsText) {
        if (m->HasTextSelection()) EditReport(TextEditing::Type(gEditClipboard.text));
        return;
    }
    EditReport(ScrapSuite::PasteIntoFrontView());
}

void EditSelectAll()
{
    SelectionManager* m = SelectionManager::Get();
    if (!m) return;
    if (m->HasTextSelection()) {
        static_cast<void>(TextEditing::SelectStory());
        return;
    }
    // The items of the spread in view.
    LayoutView* view = LayoutView::Front();
    Database* db = EditFront();
    // The view must show the front document, since the items come from that document and the
    // spread from the view.
    if (!view || view->GetDataBase() != db) return;
    UIDList items(db);
    // A rectangle wide enough to take in the items of all spreads; the loop then keeps those on
    // the view's current spread.
    const PMRect all{-1e9, -1e9, 1e9, 1e9};
    for (UID uid : LayoutHitTest::ItemsIn(db, all))
        if (Geometry::SpreadOf(db, uid) == view->GetCurrentSpread()) items.push_back(uid);
    static_cast<void>(m->SelectItems(items));
}

void EditOpen()
{
    // launchAsync returns at once, and the chooser must live until its callback runs. The
    // callback's captured shared_ptr keeps it alive after this function has returned.
    auto chooser = std::make_shared<juce::FileChooser>("Open", juce::File(), "*", false);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [chooser](const juce::FileChooser& fc) {
                             const juce::File file = fc.getResult();
                             // The session is looked up anew because the callback runs later. An
                             // empty file means that the user cancelled.
                             Session* s = Session::Get();
                             if (file == juce::File() || !s) return;
                             if (s->OpenDocument(file.getFullPathName().toStdString()).IsNull())
                                 EditErrorAlert(ErrorUtils::PMGetGlobalErrorCode());
                         });
}

void EditClose()
{
    Session* s = Session::Get();
    Database* db = EditFront();
    if (!s || !db) return;
    if (db->IsModified()) {
        const std::wstring name = db->GetFile().empty() ? L"this document" : WideFromPath(db->GetFile().filename());
        Alert ask;
        ask.icon = AlertIcon::kQuestion;
        ask.message = PMString(L"Save the changes to " + name + L" before closing?");
        ask.message.SetTranslatable(false);
        // Save is offered when the document can be written to its present file without asking for
        // a name.
        const bool canSave = !s->NeedsSaveAs(db) && !s->IsReadOnly(db);
        ask.buttons = canSave ? std::vector<PMString>{L"Save", L"Don't Save", L"Cancel"}
                              : std::vector<PMString>{L"Don't Save", L"Cancel"};
        const int32_t button = ModalAlert(ask);
        // Buttons count from 1 in the order listed. With Save they are 1 Save, 2 Don't Save, 3
        // Cancel; without it 1 is Don't Save and 2 is Cancel. Button 1 therefore means Save just
        // when canSave is true.
        const int32_t cancel = canSave ? 3 : 2;
        if (button == cancel) return;
        if (canSave && button == 1) {
            // A nonzero code is a failure; the document then stays open with its changes.
            if (const ErrorCode error = s->SaveDocument(db)) {
                EditErrorAlert(error);
                return;
            }
        }
    }
    if (const ErrorCode error = s->CloseDocument(db)) EditErrorAlert(error);
    if (SelectionManager* m = SelectionManager::Get()) m->Refresh(); // observers hear the new front document
}

class HostEditActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void UpdateActionStates(const ActionContext&, ActionStateList* list, PMPoint, IPMUnknown*) override
    {
        Session* s = Session::Get();
        Database* db = EditFront();
        SelectionManager* m = SelectionManager::Get();
        const bool text = m && m->HasTextSelection();
        // Cut and Copy need a real range, while Paste is content with a caret, so the two
        // conditions are kept apart.
        const bool range = text && m->TextStart() < m->TextEnd();
        const bool items = m && !m->SelectedItems().empty();
        for (int32_t i = 0; i < list->Length(); ++i) {
            const ActionID a = list->GetNthAction(i);
            bool on = false;
            if (a == kUndoAction) {
                on = db && db->CountUndoSteps() > 0;
                list->SetNthActionName(i, HostEdit::UndoText(db));
            } else if (a == kRedoAction) {
                on = db && db->CountRedoSteps() > 0;
                list->SetNthActionName(i, HostEdit::RedoText(db));
            } else if (a == kCutAction || a == kCopyAction) {
                on = range || items;
            } else if (a == kPasteAction) {
                // Follows the choice EditPaste makes: copied text needs a text selection, and
                // otherwise the scrap decides.
                on = gEditClipboard.holdsText ? text : ScrapSuite::CanPaste();
            } else if (a == kSelectAllAction) {
                on = db != nullptr;
            } else if (a == kOpenAction) {
                on = IsUiEnabled();
            } else if (a == kSaveAction) {
                on = db && s && !s->NeedsSaveAs(db) && !s->IsReadOnly(db);
            } else if (a == kCloseAction) {
                on = db != nullptr;
            } else if (a == kQuitAction) {
                on = static_cast<bool>(EditQuitHandler());
            } else {
                // Actions this component does not handle keep their state.
                continue;
            }
            list->SetNthActionState(i, on ? kActionEnabled : kActionDisabled);
        }
    }
    void DoAction(const ActionContext&, ActionID action, PMPoint, IPMUnknown*) override
    {
        if (action == kUndoAction) static_cast<void>(HostEdit::Undo());
        else if (action == kRedoAction) static_cast<void>(HostEdit::Redo());
        else if (action == kCutAction) EditCut();
        else if (action == kCopyAction) static_cast<void>(EditCopy());
        else if (action == kPasteAction) EditPaste();
        else if (action == kSelectAllAction) EditSelectAll();
        else if (action == kOpenAction) EditOpen();
        else if (action == kSaveAction) {
            // The front document is saved to its present file. With no session or document the
            // action does nothing.
            if (Session* s = Session::Get(); s && EditFront()) EditReport(s->SaveDocument(EditFront()));
        } else if (action == kCloseAction) EditClose();
        else if (action == kQuitAction && EditQuitHandler()) EditQuitHandler()();
    }
};

ActionDefinition EditAction(ActionID id, const wchar_t* menu, const wchar_t* text, double position, VirtualKey key,
                            uint32_t modifiers)
{
    ActionDefinition def;
    def.action = id;
    def.menuPath = menu;
    def.text = PMString(text);
    def.component = kHostEditActionComponentBoss;
    def.position = position;
    def.shortcut = {key, modifiers};
    return def;
}

// The key's value is the letter's character code, which ShortcutText relies on when it casts the
// key back to a character. Callers pass capitals.
VirtualKey EditLetter(char c) { return VirtualKey(static_cast<uint32_t>(c)); }

} // namespace

std::vector<ActionDefinition> HostEditActions()
{
    const wchar_t* file = L"Main:&File";
    const wchar_t* edit = L"Main:&Edit";
    // Undo and Redo share the letter Z and differ by Shift alone, so a lookup has to compare the
    // full set of modifiers.
    const uint32_t ctrl = kCommandModifier, shift = kShiftModifier;
    return {
        EditAction(kOpenAction, file, L"Open…", 0, EditLetter('O'), ctrl),
        EditAction(kSaveAction, file, L"Save", 0, EditLetter('S'), ctrl),
        EditAction(kCloseAction, file, L"Close", 0, EditLetter('W'), ctrl),
        EditAction(kQuitAction, file, L"Quit", 0, EditLetter('Q'), ctrl),
        EditAction(kUndoAction, edit, L"Undo", 0, EditLetter('Z'), ctrl),
        EditAction(kRedoAction, edit, L"Redo", 0, EditLetter('Z'), ctrl | shift),
        EditAction(kCutAction, edit, L"Cut", 0, EditLetter('X'), ctrl),
        EditAction(kCopyAction, edit, L"Copy", 0, EditLetter('C'), ctrl),
        EditAction(kPasteAction, edit, L"Paste", 0, EditLetter('V'), ctrl),
        EditAction(kSelectAllAction, edit, L"Select All", 0, EditLetter('A'), ctrl),
    };
}

void RegisterHostEditActionComponent()
{
    // The static's initialiser runs at the first call, so later calls register nothing again.
    static const bool registered = [] {
        ObjectModel& om = GetObjectModel();
        (void)om.RegisterImplementation(
            {kHostEditActionComponentImpl,
             [](HostObject* boss) -> IPMUnknown* { return static_cast<IActionComponent*>(new HostEditActionComponent(boss)); },
             [](IPMUnknown* p) { delete static_cast<HostEditActionComponent*>(static_cast<IActionComponent*>(p)); },
             []() -> int32_t { return sizeof(HostEditActionComponent); }, nullptr, PluginID()});
        om.RegisterBuiltinClass(kHostEditActionComponentBoss, ClassID(), [](ClassID c) { return new HostObject(c); },
                                {{IID_IACTIONCOMPONENT, kHostEditActionComponentImpl}});
        return true;
    }();
    static_cast<void>(registered);
}

std::optional<ActionID> ActionOfShortcut(VirtualKey key, uint32_t modifiers)
{
    // Bits outside these three, such as a held space bar, are masked off. The rest must match
    // exactly: command and Shift with Z finds Redo, not Undo. If two entries share a shortcut, the
    // earlier one in the table wins.
    const uint32_t mods = modifiers & (kShiftModifier | kOptionModifier | kCommandModifier);
    for (const ActionTable::Entry& e : ActionTable::Current().Entries())
        if (e.def.shortcut.IsSet() && e.def.shortcut.key == key && e.def.shortcut.modifiers == mods) return e.def.action;
    return std::nullopt;
}

std::wstring ShortcutText(const ActionShortcut& shortcut)
{
    // The modifiers come in a fixed order whatever the bits: Z with command and Shift reads
    // "Ctrl+Shift+Z". An unset shortcut gives an empty string.
    if (!shortcut.IsSet()) return {};
    std::wstring text;
    if (shortcut.modifiers & kCommandModifier) text += L"Ctrl+";
    if (shortcut.modifiers & kOptionModifier) text += L"Alt+";
    if (shortcut.modifiers & kShiftModifier) text += L"Shift+";
    return text + static_cast<wchar_t>(shortcut.key.Get());
}

void SetQuitHandler(std::function<void()> quit) { EditQuitHandler() = std::move(quit); }

// Step 0 supplies the name, and a null database gives the plain word.
std::wstring HostEdit::UndoText(Database* db) { return EditStepText(L"Undo", db ? db->UndoStepAt(0) : nullptr); }
std::wstring HostEdit::RedoText(Database* db) { return EditStepText(L"Redo", db ? db->RedoStepAt(0) : nullptr); }

bool HostEdit::Undo()
{
    Database* db = EditFront();
    // An open typing group is ended before the undo, so that later typing does not join a group
    // from before it. This happens even without a front document, where the result is false.
    TextEditing::EndTypingGroup();
    return db && db->Undo() == kSuccess;
}

bool HostEdit::Redo()
{
    Database* db = EditFront();
    // As in Undo, the typing group is ended first. False covers both a missing document and a
    // failed redo.
    TextEditing::EndTypingGroup();
    return db && db->Redo() == kSuccess;
}

} // namespace host

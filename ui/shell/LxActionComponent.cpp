/*
 * Runs TernDesk's menu actions from one table, kRows, which pairs an action number with a state
 * rule and a handler. UpdateStates builds a Scope from the host's context, lets each row's rule
 * judge it and writes the result into the host's action list; DoAction finds the row in the same
 * way and calls its handler. The host's action for overriding all master items is handed to the
 * host's own component in both paths. Display toggles read the current option and set its
 * opposite, the layer options through commands. The longer jobs, such as sidecar files, work
 * across all documents and the styles update, are static methods at the end.
 */
#include "LxActionComponent.h"
#include "TernProtocol.h"

#include "document/IOvLxPreferences.h"
#include "document/IOvTransDocData.h"
#include "ITernMessages.h"
#include "document/ITernTagUtils.h"
#include "document/KdDocument.h"
#include "document/LxDocument.h"
#include "LxDocumentOperations.h"
#include "LxEiActions.h"
#include "LxRepositorioLocal.h"
#include "LxTagVerifier.h"
#include "annotations/IOvAnnotDoc.h"
#include "annotations/ITernAutotagDoc.h"
#include "TernErrorManager.h"
#include "ui/PageListUtils.h"
#include "OvFile.h"
#include "OvImplementationFactory.h"
#include "OvLocalLoginUtils.h"
#include "OvMessageBoxes.h"
#include "OvPresetsDialog.h"
#include "OvTranslate.h"
#include "SCLibraryCommands.h"
#include "SoapUserContext.h"
#include "TernActionRows.h"
#include "TernMasterOverrideSteps.h"
#include "TernDocStylesCheck.h"
#include "TernIDs.h"
#include "document/TernItemHelpers.h"
#include "document/TernMergeDoc.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "TernLocalName.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"
#include "app/Session.h"
#include "core/SessionServices.h"
#include "model/Change.h"
#include "ui/ActionTable.h"
#include "ui/LayoutView.h"
#include "ui/Alerts.h"
#include "ui/ToolBox.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <exception>
#include <set>
#include <vector>

namespace {

// "Could not write %s." and kin, with the sidecar's file name, titled "Tern".
void ShowSidecarFailure(const wchar_t* format, const std::wstring& path)
{
    // Translated before the name is put in, so that the lookup uses the text with its placeholder.
    std::wstring text = Translate(format);
    const std::wstring name = OvPathToWide(OvWideToPath(path).filename());
    // Just the file name is shown: for a path ending in page1.xml, "Could not write %s." becomes
    // "Could not write page1.xml." A translation without the placeholder is shown as it is.
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, name);
    TernErrorManager::Instance().ShowWarning(Translate(L"Tern"), text);
}



// The action's number n within TernDesk's prefix; -1 for another action.
int32_t ActionNumber(host::ActionID action)
{
    // The low byte is the number and the remaining bits must equal the prefix. Were the prefix
    // 0x100, action 0x115 would give 0x15, that is 21, and 0x215 would give -1. Numbers therefore
    // range from 0 to 255, and the prefix must have a zero low byte for any action to match.
    const uint32_t id = action.value;
    return (id & ~0xFFu) == tern::kTernDeskPrefix ? static_cast<int32_t>(id & 0xFFu) : -1;
}

host::HostObject* Workspace()
{
    host::SessionServices* session = host::SessionServices::Get();
    return session ? session->Workspace() : nullptr;
}

bool IsUserKilled()
{
    // Without the kill message interface the user counts as not killed.
    const auto killed = host::QueryAs<ITernKillUserMessage>(Workspace());
    return killed && killed->IsKilled();
}

// May be empty; the rules and handlers here test the pointer before using it, and new ones must do
// the same.
host::InterfacePtr<ITernTagUtils> TagUtils() { return host::QueryAs<ITernTagUtils>(Workspace()); }

bool IsOffline() { return OvLocalLoginUtils::GetInstance().IsOfflineMode(); }

bool UndoAllowed(bool layout, bool content)
{
    LxDocument front;
    // The order of the tests matters: the front document is asked about check-outs, version and
    // read-only state after the attachment has succeeded. A version of 0 rules undo and merge out.
    return front.AttachToFrontDocument() && HasCheckOuts(front, layout, content) &&
           front.GetDocumentVersion() != 0 && !front.IsReadOnly();
}

// Writes a copy of the document with its transient copy flag raised, so that the document
// responder remembers the copy as the user's own.
void SaveOwnCopy(const host::UIDRef& document)
{
    if (document.IsNull())
        return;
    host::InterfacePtr<IOvTransDocData> trans(document);
    host::Session* session = host::Session::Get();
    if (!trans || !session)
        return;
    // The flag must be up while the copy is written, because DocWchResponder::CopyWriting reads it
    // at that moment to choose between the own and the plain copy.
    trans->SetExtraFlag(true);
    if (session->SaveACopy(document.db) != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "The copy of the document was not written";
    // Lowered after a failed save as well, so that the next ordinary copy of this document is
    // remembered as a plain one.
    trans->SetExtraFlag(false);
}

// True when the host's text tool is the active tool.
bool TextToolActive()
{
    const host::ITool* tool = host::GetToolBox().QueryTool(host::kTextSelectionSlot);
    return tool && tool->IsActive();
}

// What the view draws follows the display options: after a change it is drawn again whole
// (an option changes no content, so nothing else has it drawn).
int32_t DrawnAgainAfter(int32_t error)
{
    // Zero means success. The code comes back unchanged, so a call that sets an option can be
    // wrapped in this function without losing its result.
    if (error == 0)
        if (host::LayoutView* view = host::LayoutView::Front())
            view->InvalidateAll();
    return error;
}

// The setter, given as a member pointer, is applied to the preferences interface on the command's
// own boss and not to the session's preferences; the value travels with the command when it is
// processed. The result is 1 if the command cannot be created or has no such interface, otherwise
// what processing returned.
int32_t ProcessPreferenceCommand(host::ClassID boss, void (IOvLxPreferences::*set)(bool), bool on)
{
    host::InterfacePtr<host::ICommand> command = host::CmdUtils::CreateCommand(boss);
    if (!command)
        return 1;
    auto data = host::QueryAs<IOvLxPreferences>(command->GetBoss());
    if (!data)
        return 1;
    (data.get()->*set)(on);
    return DrawnAgainAfter(host::CmdUtils::ProcessCommand(command.get()));
}

// The open pages documents with EIs in use, in the host's order.
std::vector<LxDocument> DocumentsWithCheckOuts()
{
    // The list is complete before a caller acts on it, so check-ins and undos made while walking
    // the result do not disturb the search for documents.
    std::vector<KdDocument> open;
    KdDocument::GetOpenDocuments(open);
    std::vector<LxDocument> out;
    for (const KdDocument& each : open) {
        LxDocument document(each);
        if (HasCheckOuts(document, true, false) || HasCheckOuts(document, false, true))
            out.push_back(document);
    }
    return out;
}

// The rules of the actions' states.

TernActionState KeepState() { return {}; }
// A TernActionState holds an optional state and an optional name, and UpdateStates writes what is
// present. The empty value from KeepState therefore leaves the entry in the host's list untouched.
TernActionState Disabled() { return {host::kActionDisabled}; }
TernActionState Enabled() { return {host::kActionEnabled}; }

// The check-ins of the front document: disabled offline; for a pages document enabled when
// it has the EIs the action checks in (`layout`, `content`); else as they were.
template <bool layout, bool content>
TernActionState CheckInState(const TernActionScope& s)
{
    if (s.OffOrKilled()) return Disabled();
    if (s.Pages()) return TernEnabledIf(FrontDocumentHasCheckOuts(layout, content));
    return KeepState();
}

// The check-ins of all parts: also enabled for a styles document.
TernActionState CheckInAllState(const TernActionScope& s)
{
    // Styles documents are answered here because the shared rule below would leave their entry as
    // it was. A pages document goes on to that rule and needs check-outs to be enabled.
    if (!s.OffOrKilled() && !s.Pages() && s.kind == tern::doc::kStyles) return Enabled();
    return CheckInState<true, true>(s);
}

// Undo and merge: a pages document with EIs in use, a version and not read-only.
TernActionState UndoState(const TernActionScope& s)
{
    if (s.OffOrKilled()) return Disabled();
    // Layout and content are asked separately, so a check-out of either part is enough. The same
    // rule serves Undo Check Out and Merge Last Version.
    if (s.Pages()) return TernEnabledIf(UndoAllowed(true, false) || UndoAllowed(false, true));
    if (s.kind == tern::doc::kStyles) return Enabled();
    return KeepState();
}

// The entry's name follows the current setting: while the marks are shown it carries the key for
// disabling them, otherwise the one for enabling them. Without tag utilities it falls back to the
// enabling name.
TernActionState TagMarksState(const TernActionScope& s)
{
    if (s.OffOrKilled()) return Disabled();
    const auto tags = TagUtils();
    return {host::kActionEnabled, tags && tags->GetTagHilited() ? L"0x186200kOvLx4IDCSDisableTagMarksMenuItemKey"
                                                                 : L"0x186200kOvLx4IDCSEnableTagMarksMenuItemKey"};
}

// Outside a pages document this rule disables the action, whereas PagesTask leaves the entry's
// state alone.
TernActionState OnlineInPages(const TernActionScope& s) { return TernEnabledIf(!s.OffOrKilled() && s.Pages()); }

// Disabled offline; enabled for a pages document; else as it was.
TernActionState PagesTask(const TernActionScope& s)
{
    if (s.OffOrKilled()) return Disabled();
    if (s.Pages()) return Enabled();
    return KeepState();
}

TernActionState ContinueTagState(const TernActionScope& s)
{
    const auto tags = TagUtils();
    return s.OffOrKilled() ? Disabled() : TernCheckedIf(tags && tags->GetContinueTag());
}

TernActionState UntaggedTextState(const TernActionScope& s)
{
    const auto tags = TagUtils();
    return s.OffOrKilled() ? Disabled() : TernCheckedIf(tags && tags->GetShowUntaggedText());
}

TernActionState PresetsState(const TernActionScope& s)
{
    return TernEnabledIf(!s.OffOrKilled() && TernPrivileges::Instance().HasPrivilege(tern::priv::kPresets, 0, 0));
}

TernActionState RedPageState(const TernActionScope& s)
{
    const auto prefs = QuerySessionPreferences();
    return s.OffOrKilled() ? Disabled() : TernCheckedIf(prefs && prefs->GetShowRedPage());
}

// Takes no account of the scope, so the annotations layer can be switched offline and for a killed
// user, as the autotag layer can. The red page and the insertion points are disabled in both
// cases.
TernActionState AnnotLayerState(const TernActionScope&)
{
    const auto prefs = QuerySessionPreferences();
    return TernCheckedIf(prefs && prefs->GetShowAnnotLayer());
}

TernActionState InsertionPointsState(const TernActionScope& s)
{
    const auto prefs = QuerySessionPreferences();
    return s.OffOrKilled() ? Disabled() : TernCheckedIf(prefs && prefs->GetShowInsertionPoints());
}

TernActionState AutotagLayerState(const TernActionScope&)
{
    const auto prefs = QuerySessionPreferences();
    return TernCheckedIf(prefs && prefs->GetShowAutotagLayer());
}

// The counterpart of LocalLogoutState: offline, with the user not killed, the login state enables
// one of the two and disables the other. Online both are disabled.
TernActionState LocalLoginState(const TernActionScope& s)
{
    return TernEnabledIf(s.offline && !OvLocalLoginUtils::GetInstance().IsLoggedIn() && !s.killed);
}

TernActionState LocalLogoutState(const TernActionScope& s)
{
    return TernEnabledIf(s.offline && OvLocalLoginUtils::GetInstance().IsLoggedIn() && !s.killed);
}

TernActionState UpdateStylesState(const TernActionScope& s)
{
    return TernEnabledIf(!s.offline && s.Pages() && !s.killed);
}

TernActionState ImportStylesState(const TernActionScope& s)
{
    // Kind 0 is also what Scope fills in for an invalid document, which is why the handler tests
    // validity itself before importing.
    return TernEnabledIf(!s.OffOrKilled() && s.kind == 0 && HasPrivilege(tern::priv::kImportDocStyles, s.document));
}

// Leaves the offline mode out of the test, so Export and Open and Select Current EI remain
// available offline in a pages document.
TernActionState AliveInPages(const TernActionScope& s) { return TernEnabledIf(!s.killed && s.Pages()); }

// Creating an insertion point takes the active text tool and a current EI in the document; an ID
// of 0 means there is none. The EI is looked up last, after the cheaper conditions have passed.
TernActionState InsertionPointState(const TernActionScope& s)
{
    return TernEnabledIf(!s.OffOrKilled() && s.Pages() && TextToolActive() &&
                         LxEiActions::CurrentEi(s.documentId) != 0);
}

TernActionState RemoveBoxesState(const TernActionScope& s)
{
    // Selection Tag Info uses this rule too, so it also depends on the privilege for removing
    // boxes.
    return TernEnabledIf(!s.OffOrKilled() && HasPrivilege(tern::priv::kRemoveBoxes, s.document) && s.Pages());
}

TernActionState SidecarState(const TernActionScope& s)
{
    std::wstring path;
    // The path itself is not used; the question is whether the document has a file. Neither
    // offline mode nor a killed user disables the sidecar actions.
    return TernEnabledIf(s.document.IsValid() && s.document.GetFilePath(path));
}

TernActionState AllDocumentsState(const TernActionScope& s)
{
    return TernEnabledIf(!s.OffOrKilled() &&
                         (AnyOpenDocumentHasCheckOuts(true, false) || AnyOpenDocumentHasCheckOuts(false, true)));
}

// The handlers.

void ShowAbout(const TernActionScope&)
{
    host::Alert about;
    about.message = L"0x186200kOvLx4IDCSAboutBoxStringKey";
    about.buttons = {L"OK"};
    static_cast<void>(host::ModalAlert(about));
}

// A row's handler receives just the scope, so the choices are fixed as template arguments. Rows 12
// to 14 use keep false and rows 15 to 17 keep true, each trio covering layout, content and both.
// The scope is ignored: the work is done on the front document.
template <bool keep, bool layout, bool content>
void CheckIn(const TernActionScope&)
{
    CheckInFrontDocument(keep, layout, content);
}

// Shared by rows 94 to 96: both parts, layout alone, content alone. Unlike the check-ins, it works
// on the document of the scope.
template <bool layout, bool content>
void CheckOutSelection(const TernActionScope& s)
{
    LxEiActions::CheckOutSelection(s.documentRef, s.documentId, layout, content);
}

// Row 113 passes false and row 114 true; the flag goes straight to LxEiActions.
template <bool grouping>
void RemoveBoxes(const TernActionScope& s)
{
    LxEiActions::RemoveBoxesFromEI(s.documentRef, grouping);
}

void ToggleTagMarks(const TernActionScope&)
{
    if (const auto tags = TagUtils())
        static_cast<void>(DrawnAgainAfter(tags->SetTagHilited(!tags->GetTagHilited())));
}

void ToggleContinueTag(const TernActionScope&)
{
    // Set without DrawnAgainAfter, unlike the tag marks and the untagged text, so the view is not
    // drawn again for this option.
    if (const auto tags = TagUtils())
        static_cast<void>(tags->SetContinueTag(!tags->GetContinueTag()));
}

void ToggleUntaggedText(const TernActionScope&)
{
    if (const auto tags = TagUtils())
        static_cast<void>(DrawnAgainAfter(tags->SetShowUntaggedText(!tags->GetShowUntaggedText())));
}

void MarkPreviewsPending(const TernActionScope&)
{
    // Attaches to the front document instead of taking the one in the scope, and does nothing when
    // there is none.
    LxDocument front;
    if (front.AttachToFrontDocument())
        front.MarkPreviewsPending();
}

void ToggleRedPage(const TernActionScope&)
{
    // The old value is read from the session's preferences and its opposite goes through a
    // command. The redraw happens in ProcessPreferenceCommand, so none is needed here; the three
    // layer toggles below work in the same way.
    if (const auto prefs = QuerySessionPreferences())
        static_cast<void>(LxActionComponent::SetShowRedPage(!prefs->GetShowRedPage()));
}

void ToggleAnnotLayer(const TernActionScope&)
{
    if (const auto prefs = QuerySessionPreferences())
        static_cast<void>(LxActionComponent::SetShowAnnotLayer(!prefs->GetShowAnnotLayer()));
}

void ToggleInsertionPoints(const TernActionScope&)
{
    if (const auto prefs = QuerySessionPreferences())
        static_cast<void>(LxActionComponent::SetShowInsertionPoints(!prefs->GetShowInsertionPoints()));
}

void ToggleAutotagLayer(const TernActionScope&)
{
    if (const auto prefs = QuerySessionPreferences())
        static_cast<void>(LxActionComponent::SetShowAutotagLayer(!prefs->GetShowAutotagLayer()));
}

void MergeLastVersion(const TernActionScope& s)
{
    if (!s.document.IsValid())
        return;
    TernMergeDoc merge;
    static_cast<void>(merge.MergeLastVersion(s.documentId)); // reports its own failures
}

void ShowPresets(const TernActionScope&)
{
    OvPresetsDialog presets;
    presets.setBounds(0, 0, 415, 300);
    static_cast<void>(RunModalDialog(presets, L"Tern Presets", false)); // every end is the same
}

void LocalLogin(const TernActionScope&)
{
    static_cast<void>(OvLocalLoginUtils::GetInstance().Login()); // the dialog reports itself
}

void LocalLogout(const TernActionScope&)
{
    OvLocalLoginUtils::GetInstance().Logout();
    host::ToolBox& tools = host::GetToolBox();
    // The logout is complete by now. If the text tool is not found, the current tool simply stays
    // active.
    if (host::ITool* tool = tools.QueryTool(host::kTextSelectionSlot))
        static_cast<void>(tools.SetActiveTool(tool, host::kTextSelectionSlot));
}

void CheckDeleted(const TernActionScope& s)
{
    LxDocument document(s.documentRef);
    if (document.IsValid())
        CheckDeletedObjects(document);
}

void UpdateStyles(const TernActionScope& s)
{
    if (s.document.IsValid())
        LxActionComponent::UpdateDocumentStyles(s.documentRef);
}

void ImportStyles(const TernActionScope& s)
{
    if (s.document.IsValid())
        ImportDocumentStyles(s.document);
}

void VerifyTags(const TernActionScope& s)
{
    if (!s.document.IsValid())
        return;
    LxTagVerifier verifier(s.documentRef);
    verifier.Verify();
}

void CleanInsertionPoints(const TernActionScope& s)
{
    if (s.document.IsValid())
        LxActionComponent::CleanInsertionPoints(s.documentRef);
}

using G = TernMenuGroup;

// Every action of the component, by number.
const TernActionRow kRows[] = {
    {0, L"0x186200kTernAboutMenuKey", L"About Tern...", true, G::kAbout, false, nullptr, ShowAbout},
    {2, L"0x186200kTernAbout2MenuKey", L"About Tern...", false, G::kAbout, false, nullptr, ShowAbout},
    {12, L"0x186200kTernCheckInLayoutMenuKey", L"Check In Layout", true, G::kFrontDocument, true,
     CheckInState<true, false>, CheckIn<false, true, false>},
    {13, L"0x186200kTernCheckInContentMenuKey", L"Check In Content", true, G::kFrontDocument, true,
     CheckInState<false, true>, CheckIn<false, false, true>},
    {14, L"0x186200kTernCheckInAllMenuKey", L"Check In All", true, G::kFrontDocument, true, CheckInAllState,
     CheckIn<false, true, true>},
    {15, L"0x186200kTernCheckInLayoutKeepMenuKey", L"Check In Layout and Keep", true, G::kFrontDocument, true,
     CheckInState<true, false>, CheckIn<true, true, false>},
    {16, L"0x186200kTernCheckInContentKeepMenuKey", L"Check In Content and Keep", true, G::kFrontDocument, true,
     CheckInState<false, true>, CheckIn<true, false, true>},
    {17, L"0x186200kTernCheckInAllKeepMenuKey", L"Check In All and Keep", true, G::kFrontDocument, true,
     CheckInAllState, CheckIn<true, true, true>},
    {19, L"0x186200kTernUndoCheckOutMenuKey", L"Undo Check Out", true, G::kFrontDocument, true, UndoState,
     [](const TernActionScope&) { UndoCheckOutFrontDocument(); }},
    {21, L"0x186200kOvLx4IDCSEnableTagMarksMenuItemKey", L"Show Tag Marks", true, G::kTagDisplay, false, TagMarksState,
     ToggleTagMarks},
    {25, L"0x186200kTernCommitEIMenuKey", L"Commit EI", true, G::kSelection, false, OnlineInPages,
     [](const TernActionScope& s) { LxEiActions::CommitEI(s.documentRef); }},
    {27, L"0x186200kTernPreviewsPendingMenuKey", L"Mark Previews Pending", true, G::kDocumentTasks, true, PagesTask,
     MarkPreviewsPending},
    {34, L"0x186200kTernContinueTagMenuKey", L"Continue Tag", true, G::kTagDisplay, false, ContinueTagState,
     ToggleContinueTag},
    {35, L"0x186200kTernShowUntaggedTextMenuKey", L"Show Untagged Text", true, G::kTagDisplay, false, UntaggedTextState,
     ToggleUntaggedText},
    {58, L"0x186200kTernShowRedPageMenuKey", L"Show Red Page", true, G::kLayers, false, RedPageState, ToggleRedPage},
    {63, L"0x186200kTernShowAnnotLayerMenuKey", L"Show Annotations Layer", true, G::kLayers, false, AnnotLayerState,
     ToggleAnnotLayer},
    {64, L"0x186200kTernMergeLastVersionMenuKey", L"Merge Last Version", true, G::kFrontDocument, true, UndoState,
     MergeLastVersion},
    {70, L"0x186200kTernPresetsMenuKey", L"PDF Presets...", true, G::kSession, false, PresetsState, ShowPresets},
    {71, L"0x186200kTernLocalLoginMenuKey", L"Local Login...", true, G::kSession, false, LocalLoginState, LocalLogin},
    {72, L"0x186200kTernLocalLogoutMenuKey", L"Local Logout", true, G::kSession, false, LocalLogoutState, LocalLogout},
    {74, L"0x186200kTernSaveOwnCopyMenuKey", L"Save Own Copy", true, G::kDocumentTasks, false, OnlineInPages,
     [](const TernActionScope& s) { SaveOwnCopy(s.documentRef); }},
    {93, L"0x186200kTernShowInsertionPointsMenuKey", L"Show Insertion Points", true, G::kLayers, false,
     InsertionPointsState, ToggleInsertionPoints},
    {94, L"0x186200kTernCheckOutSelectionMenuKey", L"Check Out Selection", true, G::kSelection, false, OnlineInPages,
     CheckOutSelection<true, true>},
    {95, L"0x186200kTernCheckOutSelectionLayoutMenuKey", L"Check Out Selection Layout", true, G::kSelection, false,
     OnlineInPages, CheckOutSelection<true, false>},
    {96, L"0x186200kTernCheckOutSelectionContentMenuKey", L"Check Out Selection Content", true, G::kSelection, false,
     OnlineInPages, CheckOutSelection<false, true>},
    {97, L"0x186200kTernDetachEIMenuKey", L"Detach EI", true, G::kSelection, false, OnlineInPages,
     [](const TernActionScope& s) { LxEiActions::DetachEI(s.documentRef, s.documentId); }},
    {99, L"0x186200kTernShowAutotagLayerMenuKey", L"Show Autotag Layer", true, G::kLayers, false, AutotagLayerState,
     ToggleAutotagLayer},
    {103, L"0x186200kTernUpdateDocumentStylesMenuKey", L"Update Document Styles", true, G::kDocumentTasks, false,
     UpdateStylesState, UpdateStyles},
    {104, L"0x186200kTernCheckDeletedObjectsMenuKey", L"Check Deleted Objects", true, G::kDocumentTasks, true,
     PagesTask, CheckDeleted},
    {108, L"0x186200kTernInertMenuKey", L"Tern", false, G::kNone, false,
     [](const TernActionScope&) { return Enabled(); }, nullptr},
    {109, L"0x186200kTernImportDocumentStylesMenuKey", L"Import Document Styles", true, G::kDocumentTasks, false,
     ImportStylesState, ImportStyles},
    {110, L"0x186200kTernExportAndOpenMenuKey", L"Export and Open", true, G::kDocumentTasks, false, AliveInPages,
     [](const TernActionScope& s) { LxEiActions::ExportAndOpen(s.documentRef); }},
    {111, L"0x186200kTernSelectCurrentEIMenuKey", L"Select Current EI", true, G::kSelection, false, AliveInPages,
     [](const TernActionScope& s) { LxEiActions::SelectCurrentEI(s.documentRef, s.documentId); }},
    {112, L"0x186200kTernCreateInsertionPointMenuKey", L"Create Insertion Point", true, G::kSelection, false,
     InsertionPointState,
     [](const TernActionScope& s) { LxEiActions::CreateInsertionPoint(s.documentRef, s.documentId); }},
    {113, L"0x186200kTernRemoveBoxesMenuKey", L"Remove Boxes from EI", true, G::kSelection, false, RemoveBoxesState,
     RemoveBoxes<false>},
    {114, L"0x186200kTernRemoveGroupedBoxesMenuKey", L"Remove Grouped Boxes from EI", true, G::kSelection, false,
     RemoveBoxesState, RemoveBoxes<true>},
    {115, L"0x186200kTernSelectionTagInfoMenuKey", L"Selection Tag Info", true, G::kSelection, false, RemoveBoxesState,
     [](const TernActionScope&) { static_cast<void>(TernGetSelectionTagInfo()); }},
    {116, L"0x186200kTernCheckInAllDocumentsMenuKey", L"Check In All Documents", true, G::kAllDocuments, false,
     AllDocumentsState, [](const TernActionScope&) { LxActionComponent::CheckInAllDocuments(); }},
    {117, L"0x186200kTernUndoCheckOutAllDocumentsMenuKey", L"Undo Check Out of All Documents", true, G::kAllDocuments,
     false, AllDocumentsState, [](const TernActionScope&) { LxActionComponent::UndoCheckOutAllDocuments(); }},
    {120, L"0x186200kTernVerifyTagsMenuKey", L"Verify Tags", true, G::kDocumentTasks, true, PagesTask, VerifyTags},
    {121, L"0x186200kTernCleanInsertionPointsMenuKey", L"Clean Insertion Points", true, G::kDocumentTasks, true,
     PagesTask, CleanInsertionPoints},
    {LxActionComponent::kSaveSidecarsNumber, L"0x186200kTernSaveSidecarsActionKey", L"Save Sidecar Files", false,
     G::kNone, false, SidecarState,
     [](const TernActionScope& s) { static_cast<void>(LxActionComponent::SaveSidecars(s.documentRef)); }},
    {LxActionComponent::kLoadSidecarsNumber, L"0x186200kTernLoadSidecarsActionKey", L"Load Sidecar Files", false,
     G::kNone, false, SidecarState,
     [](const TernActionScope& s) { static_cast<void>(LxActionComponent::LoadSidecars(s.documentRef)); }},
};
// Rows are found by number through FindTernActionRow, so a number must not be used twice. A null
// rule leaves the entry's state alone, as for both About rows; a null handler makes the action do
// nothing, as for number 108.
TERN_REGISTER_ACTION_ROWS(kRows);

// The scope of an action run or state in `context`.
struct Scope {
    LxDocument document;
    // Must stay declared after the document: members are initialised in the order of declaration,
    // and this one's initialiser asks the document for its validity, kind and ID.
    TernActionScope scope;
    // For an invalid document the kind and the ID become 0 without the document being asked for
    // them. Rules and handlers can thus compare both values freely, but those that need a real
    // document have to test its validity.
    Scope(const host::ActionContext& context, bool offline, bool killed)
        : document(context.GetContextDocument()),
          scope{context,
                document,
                context.GetContextDocument(),
                document.IsValid() ? document.GetKind() : 0,
                document.IsValid() ? document.GetDocumentId() : 0,
                offline,
                killed}
    {
    }
};

} // namespace

void LxActionComponent::UpdateActionStates(const host::ActionContext& context, host::ActionStateList* list,
                                           host::PMPoint mousePoint, host::IPMUnknown* widget)
{
    // Offline mode and the kill message are read once per update, so the rules of one pass see the
    // same two flags in their scope. UpdateStates takes them as arguments and does not query them
    // itself.
    UpdateStates(context, list, IsOffline(), IsUserKilled(), mousePoint, widget);
}

void LxActionComponent::UpdateStates(const host::ActionContext& context, host::ActionStateList* list, bool offline,
                                     bool killed, host::PMPoint mousePoint, host::IPMUnknown* widget)
{
    if (!list)
        return;
    const Scope scope(context, offline, killed);
    for (int32_t i = 0; i < list->Length(); ++i) {
        const host::ActionID action = list->GetNthAction(i);
        // This action is not TernDesk's. The host's component is created for the occasion and
        // given the whole list, and no row is looked up for the entry.
        if (action == host::kOverrideAllMasterItemsAction) {
            auto boss = host::GetObjectModel().CreateObject(host::kHostActionComponentBoss);
            if (auto host = host::QueryAs<host::IActionComponent>(boss.get()))
                host->UpdateActionStates(context, list, mousePoint, widget);
            continue;
        }
        const TernActionRow* row = FindTernActionRow(ActionNumber(action));
        // Actions with another prefix arrive here as -1 from ActionNumber. An action without a row
        // is passed over just like a row without a rule.
        if (!row || !row->rule)
            continue; // the action keeps its state
        const TernActionState state = row->rule(scope.scope);
        if (state.state)
            list->SetNthActionState(i, *state.state);
        // A name is set when the rule supplies a key, as TagMarksState does; otherwise the entry
        // keeps the name it has.
        if (state.key)
            list->SetNthActionName(i, state.key);
    }
}

void LxActionComponent::DoAction(const host::ActionContext& context, host::ActionID action, host::PMPoint mousePoint,
                                 host::IPMUnknown* widget)
{
    if (action == host::kOverrideAllMasterItemsAction) {
        // The host copies the master pages' items, then the master regions follow.
        auto boss = host::GetObjectModel().CreateObject(host::kHostActionComponentBoss);
        if (auto host = host::QueryAs<host::IActionComponent>(boss.get()))
            host->DoAction(context, action, mousePoint, widget);
        // The pages are gathered after the host's component has run, and the steps for the master
        // regions then work on that list. The action ends here, without a look at the table.
        host::UIDList pages;
        host::PageListUtils::GetActionPages(&pages);
        TernRunMasterOverrideSteps(pages);
        return;
    }
    // Both flags are false here whatever the real situation, so a handler must not rely on them;
    // they are meant for the state rules. The temporary Scope lives until the whole call has
    // ended, which keeps its document valid while the handler runs.
    if (const TernActionRow* row = FindTernActionRow(ActionNumber(action)); row && row->run)
        row->run(Scope(context, false, false).scope);
}

// The two files are independent: a failure of the first does not stop the second, and each failure
// shows its own warning. False means at least one was not written, or that an interface was
// missing, in which case nothing is written or shown.
bool LxActionComponent::SaveSidecars(const host::UIDRef& document)
{
    host::InterfacePtr<IOvAnnotDoc> annot(document);
    host::InterfacePtr<ITernAutotagDoc> autotag(document);
    if (!annot || !autotag)
        return false;
    bool ok = true;
    if (!annot->Save()) {
        ShowSidecarFailure(L"Could not write %s.", annot->GetFilePath());
        ok = false;
    }
    if (!autotag->Save()) {
        ShowSidecarFailure(L"Could not write %s.", autotag->GetFilePath());
        ok = false;
    }
    return ok;
}

// An empty path or an absent file is no failure: nothing is loaded for it and the result stays
// true. If the annotations file exists but cannot be read and the autotag file is absent, there is
// one warning and the result is false.
bool LxActionComponent::LoadSidecars(const host::UIDRef& document)
{
    host::InterfacePtr<IOvAnnotDoc> annot(document);
    host::InterfacePtr<ITernAutotagDoc> autotag(document);
    if (!annot || !autotag)
        return false;
    bool ok = true;
    const std::wstring annotPath = annot->GetFilePath();
    // The order of the conditions keeps Load from being called for a file that is not there, so
    // the warning appears just for an existing file that fails to load.
    if (!annotPath.empty() && boost::filesystem::exists(OvWideToPath(annotPath)) && !annot->Load()) {
        ShowSidecarFailure(L"Could not read %s.", annotPath);
        ok = false;
    }
    const std::wstring autotagPath = autotag->GetFilePath();
    if (!autotagPath.empty() && boost::filesystem::exists(OvWideToPath(autotagPath)) && !autotag->Load()) {
        ShowSidecarFailure(L"Could not read %s.", autotagPath);
        ok = false;
    }
    return ok;
}

// This setter and the three after it differ in the command and the member function they pass on. A
// result of 0 means the option was set and the front view, if there is one, marked for drawing.
int32_t LxActionComponent::SetShowAnnotLayer(bool on)
{
    return ProcessPreferenceCommand(tern::kOvLxSetShowAnnotLayerCmdBoss, &IOvLxPreferences::SetShowAnnotLayer, on);
}

int32_t LxActionComponent::SetShowAutotagLayer(bool on)
{
    return ProcessPreferenceCommand(tern::kOvLxSetShowAutotagLayerCmdBoss, &IOvLxPreferences::SetShowAutotagLayer, on);
}

int32_t LxActionComponent::SetShowInsertionPoints(bool on)
{
    return ProcessPreferenceCommand(tern::kOvLxSetShowInsertionPointsCmdBoss, &IOvLxPreferences::SetShowInsertionPoints,
                                    on);
}

int32_t LxActionComponent::SetShowRedPage(bool on)
{
    return ProcessPreferenceCommand(tern::kOvLxSetShowRedPageCmdBoss, &IOvLxPreferences::SetShowRedPage, on);
}

void LxActionComponent::CheckInAllDocuments()
{
    for (const LxDocument& document : DocumentsWithCheckOuts()) {
        // CheckInFrontDocument takes no document, so each one must be brought to the front first.
        // Without this test a failed switch would check in whichever document was in front; the
        // skipped one keeps its check-outs.
        if (!document.MakeFront())
            continue;
        // Each part is asked for again, so that just the parts in use are checked in: a document
        // with only its layout checked out gives false, true, false. The first argument says that
        // nothing is kept.
        CheckInFrontDocument(false, HasCheckOuts(document, true, false), HasCheckOuts(document, false, true));
    }
}

void LxActionComponent::UndoCheckOutAllDocuments()
{
    // Asked once, before any document is touched; any answer other than 1 ends the whole run.
    if (AskYesNo(kOvIconInformation, juce::String(L"Tern"),
                 juce::String(Translate(L"Do you want to undo check out of all documents?").c_str())) != 1)
        return;
    for (const LxDocument& document : DocumentsWithCheckOuts()) {
        // The undo also acts on the front document, so a document that cannot be brought there is
        // skipped and the loop goes on with the next.
        if (!document.MakeFront())
            continue;
        UndoCheckOutFrontDocument();
    }
}

void LxActionComponent::CleanInsertionPoints(const host::UIDRef& documentRef)
{
    LxDocument document(documentRef);
    document.PruneInsertionPoints();
    // Shown whenever the pruning returns, also if there was nothing to remove.
    TernErrorManager::Instance().ShowNotice(Translate(L"Tern"), Translate(L"Process completed."));
}

// Works in two stages. For a document with an ID, the styles master is downloaded to the temporary
// folder and moved into the document's pages folder; then the styles are replaced from the file at
// that place. The second stage looks for the file and not for a successful move, so a master
// already lying there can still serve when the move fails.
void LxActionComponent::UpdateDocumentStyles(const host::UIDRef& documentRef)
{
    const LxDocument document(documentRef);
    // An invalid document is treated like one without an ID: the download is skipped, the path
    // stays empty and the warning about the missing styles document follows.
    const int32_t documentId = document.IsValid() ? document.GetDocumentId() : 0;
    std::wstring stylesPath;
    if (documentId != 0) {
        const LxRepositorioLocal repository(TernUserRepositoryPath());
        const std::wstring temp = repository.GetTempPath();
        SCDownloadDocStyles command;
        command.AddDocumentId(documentId);
        SoapUserContext context;
        // The call is given the same temporary folder from which the source path is built further
        // down; the two must agree for the move to find the file.
        context.SetFolder(temp);
        TernServerCall call;
        SDDocStyle master;
        std::wstring source;
        // The server names the file: used only as a bare name inside the two folders.
        if (call.Execute(command, &context, ShowErrors::Yes) && command.GetDocStyleCount() > 0 &&
            command.GetDocStyle(0, master) && MakeLocalPathFromServerName(temp, master.GetFileName(), source) &&
            MakeLocalPathFromServerName(repository.GetPagesPath(documentId), master.GetFileName(), stylesPath)) {
            // A move that fails or throws is logged and not shown. What the user is told depends
            // on the test for the file below.
            try {
                if (!MoveFileTo(source, stylesPath, true))
                    BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "The styles master of document " << documentId
                                                                    << " did not arrive";
            } catch (const std::exception& e) {
                BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
                    << "The styles master was not moved: " << Utf8ToWide(e.what());
            }
        }
    }
    const std::wstring title = Translate(L"Document styles");
    TernErrorManager& errors = TernErrorManager::Instance();
    // With an error code passed in, the existence test reports a file system error through it
    // instead of throwing, which matters because this part lies outside the try block.
    boost::system::error_code error;
    // The path is empty when the call failed, returned no style or gave no usable name; that case
    // and a missing file end with the same warning, before the document is touched.
    if (stylesPath.empty() || !boost::filesystem::exists(OvWideToPath(stylesPath), error)) {
        errors.ShowWarning(title, Translate(L"Error: styles document does not exists."));
        return;
    }
    TernDocStylesCheck check(documentRef);
    if (!check.ReplaceStylesFromMaster(stylesPath, true)) {
        errors.ShowWarning(title, Translate(L"Error: the document styles could not be updated."));
        return;
    }
    errors.ShowNotice(title, Translate(L"Document styles succesfully updated"));
}

OV_REGISTER_IMPLEMENTATION(LxActionComponent, host::IActionComponent, tern::kLxActionComponentImpl);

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
#include "TernMasterRegions.h"
#include "annotations/IOvAnnotDoc.h"
#include "annotations/ITernAutotagDoc.h"
#include "ui/PageListUtils.h"
#include "OvFile.h"
#include "OvImplementationFactory.h"
#include "OvLocalLoginUtils.h"
#include "OvDAMImageProcess.h"
#include "OvMessageBoxes.h"
#include "OvPresetsDialog.h"
#include "OvTranslate.h"
#include "SCLibraryCommands.h"
#include "SoapUserContext.h"
#include "TernAutotagEngine.h"
#include "TernDAMImageUpdater.h"
#include "TernDocStylesCheck.h"
#include "TernIDs.h"
#include "document/TernItemHelpers.h"
#include "document/TernMergeDoc.h"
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

#include <boost/filesystem.hpp>

#include <exception>
#include <set>
#include <vector>

namespace {

// "Could not write %s." and kin, with the sidecar's file name, titled "Tern".
void ShowSidecarFailure(const wchar_t* format, const std::wstring& path)
{
    std::wstring text = Translate(format);
    const std::wstring name = boost::filesystem::path(path).filename().wstring();
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos)
        text.replace(at, 2, name);
    ShowMessage(kOvIconWarning, juce::String(Translate(L"Tern").c_str()), juce::String(text.c_str()));
}



// The action's number n within TernDesk's prefix; -1 for another action.
int32_t ActionNumber(host::ActionID action)
{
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
    const auto killed = host::QueryAs<ITernKillUserMessage>(Workspace());
    return killed && killed->IsKilled();
}

host::InterfacePtr<ITernTagUtils> TagUtils() { return host::QueryAs<ITernTagUtils>(Workspace()); }

bool IsOffline() { return OvLocalLoginUtils::GetInstance().IsOfflineMode(); }

// Whether the document is a pages document whose EI sets are non-empty as asked.
bool HasCheckOuts(const LxDocument& document, bool layout, bool content)
{
    if (!document.IsValid() || document.GetKind() != tern::doc::kPages || (!layout && !content))
        return false;
    std::set<int32_t> locked, checkedOut;
    document.GetLayoutCheckedOutEiIds(locked);
    document.GetCheckedOutEiIds(checkedOut);
    return (!layout || !locked.empty()) && (!content || !checkedOut.empty());
}

bool FrontDocumentHasCheckOuts(bool layout, bool content)
{
    LxDocument front;
    return front.AttachToFrontDocument() && HasCheckOuts(front, layout, content);
}

bool AnyOpenDocumentHasCheckOuts(bool layout, bool content)
{
    std::vector<KdDocument> open;
    KdDocument::GetOpenDocuments(open);
    for (const KdDocument& document : open)
        if (HasCheckOuts(LxDocument(document), layout, content))
            return true;
    return false;
}

bool UndoAllowed(bool layout, bool content)
{
    LxDocument front;
    return front.AttachToFrontDocument() && HasCheckOuts(front, layout, content) &&
           front.GetDocumentVersion() != 0 && !front.IsReadOnly();
}

bool HasPrivilege(int32_t privilege, const LxDocument& document)
{
    const bool valid = document.IsValid();
    return TernPrivileges::Instance().HasPrivilege(privilege, valid ? document.GetCeId() : 0,
                                                   valid ? document.GetStageId() : 0);
}

// A new EI may be made in the document: a pages document with EIs in use, whose user
// holds privilege 52 for its CE and stage.
bool CanCreateEI(const LxDocument& document)
{
    return document.IsValid() && document.GetKind() == tern::doc::kPages &&
           HasPrivilege(tern::priv::kCreateEi, document) &&
           (HasCheckOuts(document, true, false) || HasCheckOuts(document, false, true));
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
    trans->SetExtraFlag(true);
    if (session->SaveACopy(document.db) != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "The copy of the document was not written";
    trans->SetExtraFlag(false);
}

// True when the host's text tool is the active tool.
bool TextToolActive()
{
    const host::ITool* tool = host::GetToolBox().QueryTool(host::kTextSelectionSlot);
    return tool && tool->IsActive();
}

// The state of a display toggle: 3 on, 1 off.
int32_t ToggleState(bool on) { return on ? host::kActionEnabledChecked : host::kActionEnabled; }

int32_t ProcessPreferenceCommand(host::ClassID boss, void (IOvLxPreferences::*set)(bool), bool on)
{
    host::InterfacePtr<host::ICommand> command = host::CmdUtils::CreateCommand(boss);
    if (!command)
        return 1;
    auto data = host::QueryAs<IOvLxPreferences>(command->GetBoss());
    if (!data)
        return 1;
    (data.get()->*set)(on);
    const int32_t error = host::CmdUtils::ProcessCommand(command.get());
    // What the view draws follows these options: it is drawn again at once.
    if (error == 0)
        if (host::LayoutView* view = host::LayoutView::Front())
            view->InvalidateAll();
    return error;
}

// The open pages documents with EIs in use, in the host's order.
std::vector<LxDocument> DocumentsWithCheckOuts()
{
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

} // namespace

void LxActionComponent::UpdateActionStates(const host::ActionContext& context, host::ActionStateList* list,
                                           host::PMPoint mousePoint, host::IPMUnknown* widget)
{
    UpdateStates(context, list, IsOffline(), IsUserKilled(), mousePoint, widget);
}

void LxActionComponent::UpdateStates(const host::ActionContext& context, host::ActionStateList* list, bool offline,
                                     bool killed, host::PMPoint mousePoint, host::IPMUnknown* widget)
{
    if (!list)
        return;
    const LxDocument document(context.GetContextDocument());
    const int32_t kind = document.IsValid() ? document.GetKind() : 0;

    for (int32_t i = 0; i < list->Length(); ++i) {
        const host::ActionID action = list->GetNthAction(i);
        if (action == host::kOverrideAllMasterItemsAction) {
            auto boss = host::GetObjectModel().CreateObject(host::kHostActionComponentBoss);
            if (auto host = host::QueryAs<host::IActionComponent>(boss.get()))
                host->UpdateActionStates(context, list, mousePoint, widget);
            continue;
        }
        const bool offOrKilled = offline || killed;
        const bool pages = kind == tern::doc::kPages;
        auto set = [&](int32_t state) { list->SetNthActionState(i, state); };
        auto setIf = [&](bool on) { set(on ? host::kActionEnabled : host::kActionDisabled); };

        switch (ActionNumber(action)) {
        case 12: case 13: case 15: case 16: {
            const bool layout = ActionNumber(action) % 3 == 0; // 12, 15: layout; 13, 16: content
            if (offOrKilled) set(host::kActionDisabled);
            else if (pages) setIf(FrontDocumentHasCheckOuts(layout, !layout));
            break;
        }
        case 14: case 17:
            if (offOrKilled) set(host::kActionDisabled);
            else if (pages) setIf(FrontDocumentHasCheckOuts(true, true));
            else if (kind == tern::doc::kStyles) set(host::kActionEnabled);
            break;
        case 19: case 64:
            if (offOrKilled) set(host::kActionDisabled);
            else if (pages) setIf(UndoAllowed(true, false) || UndoAllowed(false, true));
            else if (kind == tern::doc::kStyles) set(host::kActionEnabled);
            break;
        case 21:
            if (offOrKilled) {
                set(host::kActionDisabled);
            } else {
                set(host::kActionEnabled);
                const auto tags = TagUtils();
                list->SetNthActionName(i, tags && tags->GetTagHilited()
                                              ? L"0x186200kOvLx4IDCSDisableTagMarksMenuItemKey"
                                              : L"0x186200kOvLx4IDCSEnableTagMarksMenuItemKey");
            }
            break;
        case 25: case 74: case 94: case 95: case 96: case 97:
            setIf(!offOrKilled && pages);
            break;
        case 27: case 104: case 120: case 121:
            if (offOrKilled) set(host::kActionDisabled);
            else if (pages) set(host::kActionEnabled);
            break;
        case 34: {
            const auto tags = TagUtils();
            set(offOrKilled ? host::kActionDisabled : ToggleState(tags && tags->GetContinueTag()));
            break;
        }
        case 35: {
            const auto tags = TagUtils();
            set(offOrKilled ? host::kActionDisabled : ToggleState(tags && tags->GetShowUntaggedText()));
            break;
        }
        case 102: // the autotag engine
            setIf(!offOrKilled && !TernLoginData::Instance().GetPrefBool52() && pages);
            break;
        case 49: // document images into the DAM
            if (offOrKilled) set(host::kActionDisabled);
            else if (kind == tern::doc::kKind3) set(host::kActionEnabled);
            else if (pages) setIf(FrontDocumentHasCheckOuts(false, true));
            break;
        case 57: // DAM image update: the offline state is not consulted
            setIf(!killed && pages);
            break;
        case 70:
            setIf(!offOrKilled && TernPrivileges::Instance().HasPrivilege(tern::priv::kPresets, 0, 0));
            break;
        case 58: {
            const auto prefs = QuerySessionPreferences();
            set(offOrKilled ? host::kActionDisabled : ToggleState(prefs && prefs->GetShowRedPage()));
            break;
        }
        case 63: {
            const auto prefs = QuerySessionPreferences();
            set(ToggleState(prefs && prefs->GetShowAnnotLayer()));
            break;
        }
        case 93: {
            const auto prefs = QuerySessionPreferences();
            set(offOrKilled ? host::kActionDisabled : ToggleState(prefs && prefs->GetShowInsertionPoints()));
            break;
        }
        case 99: {
            const auto prefs = QuerySessionPreferences();
            set(ToggleState(prefs && prefs->GetShowAutotagLayer()));
            break;
        }
        case 71:
            setIf(offline && !OvLocalLoginUtils::GetInstance().IsLoggedIn() && !killed);
            break;
        case 72:
            setIf(offline && OvLocalLoginUtils::GetInstance().IsLoggedIn() && !killed);
            break;
        case 73:
            setIf(!offOrKilled && pages && CanCreateEI(document));
            break;
        case 103:
            setIf(!offline && pages && !killed);
            break;
        case 108:
            set(host::kActionEnabled);
            break;
        case 109:
            setIf(!offOrKilled && kind == 0 && HasPrivilege(tern::priv::kImportDocStyles, document));
            break;
        case 110: case 111:
            setIf(!killed && pages);
            break;
        case 112:
            setIf(!offOrKilled && pages && TextToolActive() &&
                  LxEiActions::CurrentEi(document.IsValid() ? document.GetDocumentId() : 0) != 0);
            break;
        case 113: case 114: case 115:
            setIf(!offOrKilled && HasPrivilege(tern::priv::kRemoveBoxes, document) && pages);
            break;
        case kSaveSidecarsNumber: case kLoadSidecarsNumber: {
            std::wstring path;
            setIf(document.IsValid() && document.GetFilePath(path));
            break;
        }
        case 116: case 117:
            setIf(!offOrKilled && (AnyOpenDocumentHasCheckOuts(true, false) || AnyOpenDocumentHasCheckOuts(false, true)));
            break;
        default: // 0, 2 and every other action keep their state
            break;
        }
    }
}

void LxActionComponent::DoAction(const host::ActionContext& context, host::ActionID action, host::PMPoint mousePoint,
                                 host::IPMUnknown* widget)
{
    const host::UIDRef contextDocument = context.GetContextDocument();
    LxDocument document(contextDocument);
    const int32_t documentId = document.IsValid() ? document.GetDocumentId() : 0;

    if (action == host::kOverrideAllMasterItemsAction) {
        // The host copies the master pages' items, then the master regions follow.
        auto boss = host::GetObjectModel().CreateObject(host::kHostActionComponentBoss);
        if (auto host = host::QueryAs<host::IActionComponent>(boss.get()))
            host->DoAction(context, action, mousePoint, widget);
        host::UIDList pages;
        host::PageListUtils::GetActionPages(&pages);
        static_cast<void>(TernCopyMasterRegions(pages));
        return;
    }

    switch (ActionNumber(action)) {
    case 0: case 2: {
        host::Alert about;
        about.message = L"0x186200kOvLx4IDCSAboutBoxStringKey";
        about.buttons = {L"OK"};
        static_cast<void>(host::ModalAlert(about));
        break;
    }
    case 12: CheckInFrontDocument(false, true, false); break;
    case 13: CheckInFrontDocument(false, false, true); break;
    case 14: CheckInFrontDocument(false, true, true); break;
    case 15: CheckInFrontDocument(true, true, false); break;
    case 16: CheckInFrontDocument(true, false, true); break;
    case 17: CheckInFrontDocument(true, true, true); break;
    case 19: UndoCheckOutFrontDocument(); break;
    case 25: LxEiActions::CommitEI(contextDocument); break;
    case 21:
        if (const auto tags = TagUtils())
            static_cast<void>(tags->SetTagHilited(!tags->GetTagHilited()));
        break;
    case 27: {
        LxDocument front;
        if (front.AttachToFrontDocument())
            front.MarkPreviewsPending();
        break;
    }
    case 34:
        if (const auto tags = TagUtils())
            static_cast<void>(tags->SetContinueTag(!tags->GetContinueTag()));
        break;
    case 35:
        if (const auto tags = TagUtils())
            static_cast<void>(tags->SetShowUntaggedText(!tags->GetShowUntaggedText()));
        break;
    case 58:
        if (const auto prefs = QuerySessionPreferences())
            static_cast<void>(SetShowRedPage(!prefs->GetShowRedPage()));
        break;
    case 63:
        if (const auto prefs = QuerySessionPreferences())
            static_cast<void>(SetShowAnnotLayer(!prefs->GetShowAnnotLayer()));
        break;
    case 49: {
        LxDocument front;
        if (front.AttachToFrontDocument()) static_cast<void>(OvDAMImageProcess(front).Run(true)); // false: cancelled
        break;
    }
    case 57:
        TernDAMImageUpdater(document).Run();
        break;
    case 64:
        if (document.IsValid()) {
            TernMergeDoc merge;
            static_cast<void>(merge.MergeLastVersion(documentId)); // reports its own failures
        }
        break;
    case 70: {
        OvPresetsDialog presets;
        presets.setBounds(0, 0, 415, 300);
        static_cast<void>(RunModalDialog(presets, L"Tern Presets", false)); // every end is the same
        break;
    }
    case 71:
        static_cast<void>(OvLocalLoginUtils::GetInstance().Login()); // the dialog reports itself
        break;
    case 72: {
        OvLocalLoginUtils::GetInstance().Logout();
        host::ToolBox& tools = host::GetToolBox();
        if (host::ITool* tool = tools.QueryTool(host::kTextSelectionSlot))
            static_cast<void>(tools.SetActiveTool(tool, host::kTextSelectionSlot));
        break;
    }
    case 74:
        SaveOwnCopy(contextDocument);
        break;
    case 93:
        if (const auto prefs = QuerySessionPreferences())
            static_cast<void>(SetShowInsertionPoints(!prefs->GetShowInsertionPoints()));
        break;
    case 99:
        if (const auto prefs = QuerySessionPreferences())
            static_cast<void>(SetShowAutotagLayer(!prefs->GetShowAutotagLayer()));
        break;
    case 94: LxEiActions::CheckOutSelection(contextDocument, documentId, true, true); break;
    case 95: LxEiActions::CheckOutSelection(contextDocument, documentId, true, false); break;
    case 96: LxEiActions::CheckOutSelection(contextDocument, documentId, false, true); break;
    case 97: LxEiActions::DetachEI(contextDocument, documentId); break;
    case 102: {
        LxDocument front;
        if (front.AttachToFrontDocument())
            TernAutotagEngine::RunOnDocument(front.GetUIDRef());
        break;
    }
    case 104:
        if (document.IsValid())
            CheckDeletedObjects(document);
        break;
    case 103:
        if (document.IsValid())
            UpdateDocumentStyles(contextDocument);
        break;
    case 109:
        if (document.IsValid())
            ImportDocumentStyles(document);
        break;
    case 73: static_cast<void>(LxEiActions::CreateEIFromSelection(contextDocument, documentId)); break;
    case 110: LxEiActions::ExportAndOpen(contextDocument); break;
    case 111: LxEiActions::SelectCurrentEI(contextDocument, documentId); break;
    case 112: LxEiActions::CreateInsertionPoint(contextDocument, documentId); break;
    case 113: LxEiActions::RemoveBoxesFromEI(contextDocument, false); break;
    case 114: LxEiActions::RemoveBoxesFromEI(contextDocument, true); break;
    case 115:
        static_cast<void>(TernGetSelectionTagInfo());
        break;
    case 116: CheckInAllDocuments(); break;
    case 117: UndoCheckOutAllDocuments(); break;
    case 120:
        if (document.IsValid()) {
            LxTagVerifier verifier(contextDocument);
            verifier.Verify();
        }
        break;
    case 121:
        if (document.IsValid())
            CleanInsertionPoints(contextDocument);
        break;
    case kSaveSidecarsNumber:
        static_cast<void>(SaveSidecars(contextDocument));
        break;
    case kLoadSidecarsNumber:
        static_cast<void>(LoadSidecars(contextDocument));
        break;
    default:
        break;
    }
}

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

bool LxActionComponent::LoadSidecars(const host::UIDRef& document)
{
    host::InterfacePtr<IOvAnnotDoc> annot(document);
    host::InterfacePtr<ITernAutotagDoc> autotag(document);
    if (!annot || !autotag)
        return false;
    bool ok = true;
    const std::wstring annotPath = annot->GetFilePath();
    if (!annotPath.empty() && boost::filesystem::exists(annotPath) && !annot->Load()) {
        ShowSidecarFailure(L"Could not read %s.", annotPath);
        ok = false;
    }
    const std::wstring autotagPath = autotag->GetFilePath();
    if (!autotagPath.empty() && boost::filesystem::exists(autotagPath) && !autotag->Load()) {
        ShowSidecarFailure(L"Could not read %s.", autotagPath);
        ok = false;
    }
    return ok;
}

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
        if (!document.MakeFront())
            continue;
        CheckInFrontDocument(false, HasCheckOuts(document, true, false), HasCheckOuts(document, false, true));
    }
}

void LxActionComponent::UndoCheckOutAllDocuments()
{
    if (AskYesNo(kOvIconInformation, juce::String(L"Tern"),
                 juce::String(Translate(L"Do you want to undo check out of all documents?").c_str())) != 1)
        return;
    for (const LxDocument& document : DocumentsWithCheckOuts()) {
        if (!document.MakeFront())
            continue;
        UndoCheckOutFrontDocument();
    }
}

void LxActionComponent::CleanInsertionPoints(const host::UIDRef& documentRef)
{
    LxDocument document(documentRef);
    document.PruneInsertionPoints();
    ShowMessage(kOvIconInformation, juce::String(Translate(L"Tern").c_str()),
                juce::String(Translate(L"Process completed.").c_str()));
}

void LxActionComponent::UpdateDocumentStyles(const host::UIDRef& documentRef)
{
    const LxDocument document(documentRef);
    const int32_t documentId = document.IsValid() ? document.GetDocumentId() : 0;
    std::wstring stylesPath;
    if (documentId != 0) {
        const LxRepositorioLocal repository(TernUserRepositoryPath());
        const std::wstring temp = repository.GetTempPath();
        SCDownloadDocStyles command;
        command.AddDocumentId(documentId);
        SoapUserContext context;
        context.SetFolder(temp);
        TernServerCall call;
        SDDocStyle master;
        std::wstring source;
        // The server names the file: used only as a bare name inside the two folders.
        if (call.Execute(command, &context, ShowErrors::Yes) && command.GetDocStyleCount() > 0 &&
            command.GetDocStyle(0, master) && MakeLocalPathFromServerName(temp, master.GetFileName(), source) &&
            MakeLocalPathFromServerName(repository.GetPagesPath(documentId), master.GetFileName(), stylesPath)) {
            try {
                if (!MoveFileTo(source, stylesPath, true))
                    BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "The styles master of document " << documentId
                                                                    << " did not arrive";
            } catch (const std::exception& e) {
                BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "The styles master was not moved: " << e.what();
            }
        }
    }
    const juce::String title(Translate(L"Document styles").c_str());
    boost::system::error_code error;
    if (stylesPath.empty() || !boost::filesystem::exists(boost::filesystem::path(stylesPath), error)) {
        ShowMessage(kOvIconWarning, title, juce::String(Translate(L"Error: styles document does not exists.").c_str()));
        return;
    }
    TernDocStylesCheck check(documentRef);
    if (!check.ReplaceStylesFromMaster(stylesPath, true)) {
        ShowMessage(kOvIconWarning, title,
                    juce::String(Translate(L"Error: the document styles could not be updated.").c_str()));
        return;
    }
    ShowMessage(kOvIconInformation, title, juce::String(Translate(L"Document styles succesfully updated").c_str()));
}

OV_REGISTER_IMPLEMENTATION(LxActionComponent, host::IActionComponent, tern::kLxActionComponentImpl);

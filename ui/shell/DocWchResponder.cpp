/*
 * Reacts to the host's document signals and carries a little state from the writing of a copy to
 * its later opening. Respond sorts the signals by ID; when a copy is written, its target URL goes
 * into one of two process-wide strings, and Opened compares the URL of a newly opened document
 * with both to decide how much system data it keeps. Offline, local-login users are written into
 * the document at saves and read back at opening. Relinking of images comes last in the opening,
 * after the document's data are settled.
 */
#include "DocWchResponder.h"

#include "document/IOvTransDocData.h"
#include "OvUTF8Conv.h"
#include "ITernLoginData.h"
#include "document/ITernTagUtils.h"
#include "document/KdPageItem.h"
#include "document/LxDocument.h"
#include "OvImplementationFactory.h"
#include "LxOClientCloseSession.h"
#include "OvLocalLoginUtils.h"
#include "TernClientConfig.h"
#include "TernIDs.h"
#include "TernLog/TernLog.h"
#include "TernSelectionBroadcaster.h"

#include "app/Session.h"
#include "core/HostConstants.h"
#include "core/InterfacePtr.h"
#include "core/SessionServices.h"
#include "model/Story.h"
#include "model/TextModel.h"
#include "output/Place.h"
#include "OvPathConv.h"

#include <exception>
#include <vector>

OV_REGISTER_IMPLEMENTATION(DocWchResponder, host::IResponder, tern::kDocWchResponderImpl);

namespace {

// Respond compares these with the raw value of the signal's service ID. The provider subscribes to
// more IDs than are named here; those pass through Respond without effect.
constexpr uint32_t kOpenedSignal = 3599;
constexpr uint32_t kSavingSignal = 3600;
constexpr uint32_t kSavingAsSignal = 3602;
constexpr uint32_t kCopyWritingSignal = 3604;
constexpr uint32_t kForgetCopiesSignal = 3606;
constexpr uint32_t kClosingSignal = 3609;

// A function-local static is built on first use and lives until the process ends. The returned
// reference lets CopyWriting assign the string and Respond clear it.
std::wstring& OwnCopyURL()
{
    static std::wstring url;
    return url;
}

std::wstring& PlainCopyURL()
{
    static std::wstring url;
    return url;
}

// False also when the workspace has no login data, in which case Opened skips loading the users.
bool ModelStarted()
{
    host::InterfacePtr<ITernLoginData> data(host::Session::CurrentWorkspace());
    return data && data->GetModelStarted();
}

// Gives the same URL form that CopyWriting stores, since both go through FileToURI; plain string
// equality then recognises a copy. A document without a file path gives an empty string.
std::wstring DocumentFileURL(const host::UIDRef& document)
{
    std::wstring path;
    if (!KdDocument(document).GetFilePath(path) || path.empty())
        return {};
    return host::LinkUtils::FileToURI(OvWideToFsPath(path));
}

} // namespace

const std::wstring& DocWchResponder::GetOwnCopyURL() { return OwnCopyURL(); }
const std::wstring& DocWchResponder::GetPlainCopyURL() { return PlainCopyURL(); }

void DocWchResponder::Respond(host::SignalMgr* signal)
{
    if (!signal)
        return;
    try {
        const uint32_t id = signal->GetServiceID().value;
        if (id == kForgetCopiesSignal) {
            OwnCopyURL().clear();
            PlainCopyURL().clear();
            return;
        }
        if (id == host::kBeforeQuitSignal.value) {
            // Quitting the client closes it as the desktop client's close does: one
            // question, then the check-in of every document in use.
            LxOClientCloseSession close(false);
            close.Ejecutar();
            return;
        }
        // The signals below act on a document. Forget and quit concern none, so they are served
        // before this test, which could otherwise drop them.
        if (signal->GetDocument().IsNull())
            return;
        if (id == kOpenedSignal) {
            Opened(signal->GetDocument());
        } else if (id == kSavingSignal || id == kSavingAsSignal) {
            if (OvLocalLoginUtils::GetInstance().IsOfflineMode())
                OvLocalLoginUtils::GetInstance().SaveDocumentUsers(signal->GetDocument());
        } else if (id == kCopyWritingSignal) {
            // Comes before the copy is written, so the users go into the copy's file too.
            if (OvLocalLoginUtils::GetInstance().IsOfflineMode())
                OvLocalLoginUtils::GetInstance().SaveDocumentUsers(signal->GetDocument());
            CopyWriting(*signal);
        } else if (id == kClosingSignal) {
            TernSelectionBroadcaster::Instance().DocumentClosing(signal->GetDocument());
        }
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Document signal " << signal->GetServiceID().value << ": "
                                                      << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Document signal " << signal->GetServiceID().value
                                                      << ": unknown exception";
    }
}

void DocWchResponder::Opened(const host::UIDRef& document)
{
    // Leaves before any other step, so a document opened this way gets neither user loading nor
    // relinking.
    if (host::SessionServices* services = host::SessionServices::Get(); services && services->SuppressOpenHandling())
        return;
    const std::wstring url = DocumentFileURL(document);
    // The test for an empty URL is needed: the remembered strings are empty until a copy is
    // written, and a document without a file would otherwise match them and lose its system data.
    if (!url.empty() && url == PlainCopyURL()) {
        LxDocument copy(document);
        ResetCopySystemData(copy);
    }
    if (!url.empty() && url == OwnCopyURL()) {
        // Our own copy keeps its system data: its records are those just read from the
        // file; only the autotag data are loaded again.
        LxDocument(document).ReloadAutotagData();
    }
    if (ModelStarted() && OvLocalLoginUtils::GetInstance().IsOfflineMode())
        OvLocalLoginUtils::GetInstance().LoadDocumentUsers(document);
    RelinkImages(document);
}

void DocWchResponder::CopyWriting(const host::SignalMgr& signal)
{
    // Without a target file the copies remembered earlier stay as they are.
    if (signal.GetTargetFile().empty())
        return;
    host::InterfacePtr<IOvTransDocData> transient(signal.GetDocument(), tern::IID_IOVTRANSDOCDATA);
    // SaveOwnCopy in LxActionComponent.cpp raises this flag around its save. A document lacking
    // the transient data counts as a plain copy. Just the chosen string is overwritten; the other
    // keeps its last value.
    const bool ownCopy = transient && transient->GetExtraFlag();
    (ownCopy ? OwnCopyURL() : PlainCopyURL()) = host::LinkUtils::FileToURI(signal.GetTargetFile());
}

void DocWchResponder::RelinkImages(const host::UIDRef& document)
{
    const TernClientConfig& config = TernClientConfig::Instance();
    if (!config.GetReimportImages())
        return;
    const std::wstring folder = config.GetReimportPath();
    if (folder.empty())
        return;
    std::vector<KdPageItem> items;
    KdDocument(document).CollectPageItems(items, true, false, true, true);
    for (KdPageItem& item : items) {
        if (!item.IsGraphicFrame())
            continue;
        // A failed relink leaves its reason in the item's error text; the others go on.
        if (!item.Relink(folder, false))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
                << L"Image of item " << item.GetUIDRef().GetUID() << L" not relinked: " << item.GetLastError(false);
    }
}

void DocWchResponder::ResetCopySystemData(LxDocument& document)
{
    // Item records (items unlocked), page records, then a fresh document record.
    document.RemoveSystemData();
    // The autotag data are reloaded after the records are gone and before the early return below,
    // so this happens even when there are no tag utilities to clean the stories.
    document.ReloadAutotagData();

    const host::UIDRef ref = document.GetUIDRef();
    host::InterfacePtr<ITernTagUtils> tags(host::Session::CurrentWorkspace());
    if (!tags || !ref.db)
        return;
    const std::vector<host::UID> stories = host::TextModel::Stories(ref.db);
    for (auto it = stories.rbegin(); it != stories.rend(); ++it) {
        const host::UIDRef story(ref.db, *it);
        const host::Story* text = host::TextModel::GetStory(ref.db, *it);
        if (!text || text->TextLength() <= 0)
            continue;
        int32_t start = 0;
        if (const int32_t result = tags->RemoveTagAttr(story, start, text->TextLength()); result != host::kSuccess)
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
                << "Copy: the data tags of story " << *it << " were not removed (" << result << ")";
        // Set back to 0 so that the second pass also begins at the start of the story, whatever
        // the first call left in the variable.
        start = 0;
        // The story is looked up again and its length read anew, because removing the tags may
        // have changed the text that the earlier pointer and length described.
        if (const host::Story* after = host::TextModel::GetStory(ref.db, *it))
            tags->DeleteInsPoints(story, start, after->TextLength());
    }
}

/*
 * Turns the host's document signals into work on observers, text and files, with Respond as the
 * entry point that picks the branch. Opened converts old insertion points and attaches observers;
 * Closing writes back pending work, detaches the observers and drops the cached document data.
 * Deletion spans two signals: Closing notes a path in a static list while the document can still
 * be asked for it, and the after-close signal empties both lists and deletes what lies inside the
 * local repository.
 */
#include "ModelDocWchResponder.h"

#include "IHidTxtModel.h"
#include "document/IOvTransDocData.h"
#include "ITernContentManager.h"
#include "document/ITernModelUtils.h"
#include "document/ITernTagUtils.h"
#include "document/KdDocument.h"
#include "document/LxDocument.h"
#include "OvLxTextProcessing.h"
#include "OvLxTextUpdateManager.h"
#include "TernDPlaceProcessor.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLeiMarker.h"
#include "TernLog/TernLog.h"
#include "TernUserRepositoryPath.h"

#include "app/Session.h"
#include "core/HostConstants.h"
#include "core/IDatabaseObserver.h"
#include "core/InterfacePtr.h"
#include "core/SessionServices.h"
#include "model/Change.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "OvPathConv.h"
#include "OvUTF8Conv.h"

#include <exception>
#include <filesystem>
#include <typeinfo>

TERN_REGISTER_IMPLEMENTATION(ModelDocWchResponder, host::IResponder, tern::kModelDocWchResponderImpl);

namespace docwch {

namespace fs = std::filesystem;

// The document observer answers under tern::IID_ITERNDOCFLAGS, not under an observer ID. The
// result can be null, so callers test it.
host::InterfacePtr<host::IObserver> DocObserver(const host::UIDRef& document)
{
    return host::InterfacePtr<host::IObserver>(document, tern::IID_ITERNDOCFLAGS);
}

// True when `path` lies strictly inside the user's local repository (both canonical).
bool InsideRepository(const fs::path& path)
{
    std::error_code ec;
    // Both sides are made canonical, which resolves symbolic links and dot-dot parts, so the
    // comparison does not depend on how a path is spelled. weakly_canonical also accepts a path
    // whose last parts do not exist.
    const fs::path root = fs::weakly_canonical(OvWideToFsPath(TernUserRepositoryPath()), ec);
    if (ec || root.empty())
        return false;
    const fs::path target = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    const fs::path relative = target.lexically_relative(root);
    // With the root C:/repo, C:/repo/a/x gives a/x and passes. The root itself gives a single dot,
    // C:/repo2/x gives ../repo2/x and a path on another drive gives an empty path; these three are
    // refused.
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

} // namespace docwch

using namespace docwch;

// Returned by reference, so RecordCleanUp, which fills the list during a close, and
// DeleteRequested, which empties it afterwards, work on the same object. Nothing locks it.
std::vector<std::wstring>& ModelDocWchResponder::FilesToDelete()
{
    static std::vector<std::wstring> files;
    return files;
}

// Holds document paths, not folder paths; DeleteRequested takes the parent of each entry.
std::vector<std::wstring>& ModelDocWchResponder::FoldersToDelete()
{
    static std::vector<std::wstring> folders;
    return folders;
}

void ModelDocWchResponder::Respond(host::SignalMgr* signal)
{
    if (!signal)
        return;
    try {
        const host::ServiceID id = signal->GetServiceID();
        const host::UIDRef ref = signal->GetDocument();
        if (id == host::kAfterNewDocSignal) {
            if (!ref.IsNull())
                if (auto observer = DocObserver(ref))
                    observer->AutoAttach();
        } else if (id == host::kAfterOpenDocSignal) {
            host::SessionServices* services = host::SessionServices::Get();
            // When the session suppresses open handling, the whole of Opened is skipped, both the
            // conversion and the attaching.
            if (!ref.IsNull() && !(services && services->SuppressOpenHandling()))
                Opened(ref);
        } else if (id == host::kBeforeCloseDocSignal) {
            if (!ref.IsNull())
                Closing(ref);
        } else if (id == host::kAfterSaveDocSignal) {
            host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace());
            if (contents && !contents->SaveContext())
                BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "The content cache was not saved.";
        } else if (id == host::kAfterCloseDocSignal) {
            // The document is closed by now, so this works from the recorded paths and not from
            // ref.
            DeleteRequested();
        } else if (id == host::kNewStorySignal) {
            if (OvLxTextProcessing::IsTrackingOn() && !ref.IsNull())
                if (host::InterfacePtr<host::IObserver> story(ref, tern::IID_ITERNEDTSTORYOBSERVER); story)
                    story->AutoAttach();
        } else if (id == host::kStoriesRemovedSignal) {
            if (OvLxTextProcessing::IsTrackingOn())
                for (const host::UIDRef& story : signal->GetStories())
                    if (host::InterfacePtr<host::IObserver> observer(story, tern::IID_ITERNEDTSTORYOBSERVER); observer)
                        observer->AutoDetach();
        }
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Document responder: " << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Document responder: unknown exception";
    }
}

void ModelDocWchResponder::AttachStoryObservers(host::Database* db, bool attach)
{
    for (host::UID story : host::TextModel::Stories(db)) {
        host::InterfacePtr<host::IObserver> observer(host::UIDRef(db, story), tern::IID_ITERNEDTSTORYOBSERVER);
        if (!observer)
            continue;
        if (attach)
            observer->AutoAttach();
        else
            observer->AutoDetach();
    }
}

void ModelDocWchResponder::Opened(const host::UIDRef& document)
{
    // The conversion edits story text, so it runs before this method attaches the observers below.
    ConvertLegacyInsPoints(document);
    if (auto observer = DocObserver(document))
        observer->AutoAttach();
    host::InterfacePtr<host::IDatabaseObserver> dbObserver(document, tern::IID_ILXDATABASEOBSERVER);
    if (dbObserver)
        document.db->AddObserver(dbObserver.get());
    if (OvLxTextProcessing::IsTrackingOn())
        AttachStoryObservers(document.db, true);
}

// Walks the owned items of each story, parses the hidden range of those of class kHidTxtModelBoss,
// then deletes the anchor character and inserts a marker at the same position. A failure on one
// item is logged and the loop goes on.
void ModelDocWchResponder::ConvertLegacyInsPoints(const host::UIDRef& document)
{
    if (LxDocument(document).GetDocumentId() == 0)
        return; // not a server document
    host::InterfacePtr<ITernTagUtils> tags(host::Session::CurrentWorkspace());
    if (!tags)
        return;
    host::Database* db = document.db;
    for (host::UID storyUid : host::TextModel::Stories(db)) {
        const host::Story* story = host::TextModel::GetStory(db, storyUid);
        if (!story)
            continue;
        const host::UIDRef storyRef(db, storyUid);
        // Back to front: a conversion keeps the positions of the items before it.
        const auto owned = story->OwnedItemsIn(0, story->TextLength());
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            const auto& [position, item] = *it;
            if (item.cls != tern::kHidTxtModelBoss)
                continue;
            host::InterfacePtr<IHidTxtModel> hidden(host::UIDRef(db, item.uid));
            int32_t start = 0, length = 0;
            if (!hidden || !hidden->GetHiddenRange(&start, &length))
                continue;
            // The hidden text with its closing carriage return: the marker's closing character.
            const host::Story* current = host::TextModel::GetStory(db, storyUid);
            // The story is fetched anew for each item, since earlier conversions have changed its
            // text. If it cannot be had, the rest of this story is left alone.
            if (!current)
                break;
            TernLeiMarker marker;
            try {
                // std::bad_cast signals a value that is not a number. Catching it inside the loop
                // leaves out this item alone.
                SplitLeiMarker(current->WideText(start, length), marker);
            } catch (const std::bad_cast&) {
                BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
                    << "Legacy insertion point left in place: its value is not a number (story " << storyUid
                    << ", position " << position << ").";
                continue;
            }
            if (!marker.found)
                continue;
            // The value is already held in marker, so the anchor can go. When the deletion fails
            // the insertion is left out too; otherwise the old and the new form would stand side
            // by side.
            if (host::ErrorCode err = host::TextCmds::DeleteText(storyRef, position, 1)) {
                BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
                    << "Legacy insertion point not converted (story " << storyUid << ", position " << position
                    << "): error " << err;
                continue;
            }
            int32_t at = position;
            if (const int32_t err = tags->InsertInsPoint(storyRef, at, marker.value))
                BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
                    << "Legacy insertion point " << marker.value << " lost (story " << storyUid << ", position "
                    << position << "): error " << err;
        }
    }
}

// The order matters. Pending text and placements are written back while the observers are attached
// and the document data is still cached, the clean-up flags and path are read from the open
// document, and the cached data is dropped last.
void ModelDocWchResponder::Closing(const host::UIDRef& document)
{
    OvLxTextUpdateManager::Instance().FlushNow();
    TernDPlaceProcessor::Instance().ProcessPending();
    host::InterfacePtr<host::IDatabaseObserver> dbObserver(document, tern::IID_ILXDATABASEOBSERVER);
    if (dbObserver)
        document.db->RemoveObserver(dbObserver.get());
    if (auto observer = DocObserver(document))
        observer->AutoDetach();
    if (OvLxTextProcessing::IsTrackingOn())
        AttachStoryObservers(document.db, false);
    RecordCleanUp(document);
    if (host::InterfacePtr<ITernModelUtils> utils(host::Session::CurrentWorkspace()); utils)
        utils->CloseDocData(document.db);
}

void ModelDocWchResponder::RecordCleanUp(const host::UIDRef& document)
{
    host::InterfacePtr<IOvTransDocData> data(document, tern::IID_IOVTRANSDOCDATA);
    if (!data)
        return;
    // The folder flag wins when both are set, so a path goes into one list only.
    const bool folder = data->GetDeleteFolderAfterClose();
    if (!folder && !data->GetDeleteFileAfterClose())
        return;
    std::wstring path;
    if (!KdDocument(document).GetFilePath(path) || path.empty())
        return;
    (folder ? FoldersToDelete() : FilesToDelete()).push_back(path);
}

void ModelDocWchResponder::DeleteRequested()
{
    // The shared lists are emptied before the first deletion, so a recorded path is tried once,
    // whether it is then deleted, refused or fails.
    const std::vector<std::wstring> files = std::move(FilesToDelete());
    const std::vector<std::wstring> folders = std::move(FoldersToDelete());
    FilesToDelete().clear();
    FoldersToDelete().clear();
    for (const std::wstring& file : files) {
        std::error_code ec;
        if (!InsideRepository(OvWideToFsPath(file))) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Not deleted (outside the local repository): "
                                                            << file;
            continue;
        }
        // The error_code overload does not throw when a deletion fails, for instance on a file in
        // use, so the loop reaches the remaining paths.
        fs::remove(OvWideToFsPath(file), ec);
    }
    for (const std::wstring& file : folders) {
        const fs::path folder = OvWideToFsPath(file).parent_path();
        // The folder is tested, not the file. For C:/repo/x.indd the parent is the root C:/repo
        // itself and is refused; C:/repo/a/x.indd leads to the removal of C:/repo/a with
        // everything in it.
        if (folder.empty() || !InsideRepository(folder)) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Not deleted (outside the local repository): "
                                                            << OvFsPathToWide(folder);
            continue;
        }
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

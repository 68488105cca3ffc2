#include "ModelDocWchResponder.h"

#include "IOvTransDocData.h"
#include "ITernContentManager.h"
#include "KdDocument.h"
#include "LxRepositorioLocal.h"
#include "OvLxTextProcessing.h"
#include "OvLxTextUpdateManager.h"
#include "TernDPlaceProcessor.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"

#include "app/Session.h"
#include "core/HostConstants.h"
#include "core/IDatabaseObserver.h"
#include "core/InterfacePtr.h"
#include "core/SessionServices.h"
#include "model/Change.h"
#include "model/TextModel.h"

#include <exception>
#include <filesystem>

TERN_REGISTER_IMPLEMENTATION(ModelDocWchResponder, host::IResponder, tern::kModelDocWchResponderImpl);

namespace docwch {

namespace fs = std::filesystem;

host::InterfacePtr<host::IObserver> DocObserver(const host::UIDRef& document)
{
    return host::InterfacePtr<host::IObserver>(document, tern::IID_ITERNDOCFLAGS);
}

// True when `path` lies strictly inside the user's local repository (both canonical).
bool InsideRepository(const fs::path& path)
{
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::path(GetLocalDataPath(TernLoginData::Instance().GetUserName())), ec);
    if (ec || root.empty())
        return false;
    const fs::path target = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    const fs::path relative = target.lexically_relative(root);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

} // namespace docwch

using namespace docwch;

std::vector<std::wstring>& ModelDocWchResponder::FilesToDelete()
{
    static std::vector<std::wstring> files;
    return files;
}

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
            if (!ref.IsNull() && !(services && services->SuppressOpenHandling()))
                Opened(ref);
        } else if (id == host::kBeforeCloseDocSignal) {
            if (!ref.IsNull())
                Closing(ref);
        } else if (id == host::kAfterSaveDocSignal) {
            host::Session* session = host::Session::Get();
            host::InterfacePtr<ITernContentManager> contents(session ? session->GetWorkspace() : nullptr);
            if (contents && !contents->SaveContext())
                BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "The content cache was not saved.";
        } else if (id == host::kAfterCloseDocSignal) {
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
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Document responder: " << e.what();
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
    if (auto observer = DocObserver(document))
        observer->AutoAttach();
    host::InterfacePtr<host::IDatabaseObserver> dbObserver(document, tern::IID_ILXDATABASEOBSERVER);
    if (dbObserver)
        document.db->AddObserver(dbObserver.get());
    if (OvLxTextProcessing::IsTrackingOn())
        AttachStoryObservers(document.db, true);
}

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
}

void ModelDocWchResponder::RecordCleanUp(const host::UIDRef& document)
{
    host::InterfacePtr<IOvTransDocData> data(document, tern::IID_IOVTRANSDOCDATA);
    if (!data)
        return;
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
    const std::vector<std::wstring> files = std::move(FilesToDelete());
    const std::vector<std::wstring> folders = std::move(FoldersToDelete());
    FilesToDelete().clear();
    FoldersToDelete().clear();
    for (const std::wstring& file : files) {
        std::error_code ec;
        if (!InsideRepository(file)) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Not deleted (outside the local repository): "
                                                            << fs::path(file).string();
            continue;
        }
        fs::remove(file, ec);
    }
    for (const std::wstring& file : folders) {
        const fs::path folder = fs::path(file).parent_path();
        if (folder.empty() || !InsideRepository(folder)) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Not deleted (outside the local repository): "
                                                            << folder.string();
            continue;
        }
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
}

/*
 * Runs a worker thread that asks the server for thumbnails, one call per binary. Start puts a
 * downloader into a process-wide slot and launches its thread; Forget and StopCurrent take it out
 * under the slot's lock and join it after letting that lock go. Stopping is cooperative: the flag
 * is read before each binary and while waiting for an item, so a call under way is finished first.
 * A finished downloader stays in the slot until it is taken out.
 */
#include "ThumbnailDownloader.h"
#include "TernProtocol.h"

#include "LxRepositorioLocal.h"
#include "SCBinaryCommands.h"
#include "TernItem.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"

#include <chrono>
#include <exception>
#include <memory>

namespace {


// The current download, under its lock; joined at the process's exit.
struct Current {
    std::mutex lock;
    std::unique_ptr<OvItemsList::ThumbnailDownloader> downloader;
    ~Current() { OvItemsList::ThumbnailDownloader::StopCurrent(); }
};

// At exit the destructor's body comes back through here; the lock and the pointer are still alive
// then, as members go only after the body.
Current& TheCurrent()
{
    static Current current;
    return current;
}

} // namespace

std::unique_ptr<OvItemsList::ThumbnailDownloader> OvItemsList::ThumbnailDownloader::TakeCurrent(const OvItemsList* onlyOf)
{
    Current& current = TheCurrent();
    std::lock_guard<std::mutex> guard(current.lock);
    if (!current.downloader || (onlyOf && current.downloader->mList != onlyOf))
        return nullptr;
    // The move leaves the slot empty, so a second caller gets nothing and only one caller joins
    // the thread.
    return std::move(current.downloader);
}

bool OvItemsList::ThumbnailDownloader::Start(const OvItemsList* list, const TernItemList& items)
{
    // The running download stops after its current binary, whatever list started it.
    StopCurrent();
    TernItemList binaries;
    for (TernItem* item : items)
        if (item && item->GetKind() == kObjBinary)
            binaries.push_back(item);
    if (binaries.empty())
        return false;
    std::wstring folder;
    try {
        folder = LxRepositorioLocal(TernUserRepositoryPath()).GetBinariesPath(true);
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Thumbnails are not downloaded: " << Utf8ToWide(e.what());
        return false;
    }
    Current& current = TheCurrent();
    std::lock_guard<std::mutex> guard(current.lock);
    // The lock was free between StopCurrent and here, so the slot has to be checked again.
    if (current.downloader)
        return false; // started meanwhile
    current.downloader = std::make_unique<ThumbnailDownloader>(list, binaries, folder);
    ThumbnailDownloader* started = current.downloader.get();
    // The thread holds a plain pointer; this is sound because the destructor joins before the
    // object goes.
    started->mThread = std::thread([started] {
        static_cast<void>(started->Run());
        // The items are let go as soon as the work ends, since the downloader may stay in the slot
        // long after. The emptied list leaves the destructor nothing to release twice.
        TernItem::ReleaseAll(started->mItems);
        started->mItems.clear();
        started->mFinished = true;
    });
    return true;
}

void OvItemsList::ThumbnailDownloader::Forget(const OvItemsList* list)
{
    // A null list would match any download, as TakeCurrent reads null as "whoever started it".
    if (std::unique_ptr<ThumbnailDownloader> mine = TakeCurrent(list))
        mine->Stop();
}

void OvItemsList::ThumbnailDownloader::StopCurrent()
{
    if (std::unique_ptr<ThumbnailDownloader> running = TakeCurrent(nullptr))
        running->Stop();
}

bool OvItemsList::ThumbnailDownloader::IsRunning()
{
    Current& current = TheCurrent();
    std::lock_guard<std::mutex> guard(current.lock);
    return current.downloader && !current.downloader->mFinished;
}

const OvItemsList* OvItemsList::ThumbnailDownloader::CurrentList()
{
    Current& current = TheCurrent();
    std::lock_guard<std::mutex> guard(current.lock);
    return current.downloader ? current.downloader->mList : nullptr;
}

OvItemsList::ThumbnailDownloader::ThumbnailDownloader(const OvItemsList* list, const TernItemList& binaries,
                                                      std::wstring folder)
    : mList(list), mItems(binaries), mFolder(std::move(folder))
{
    TernItem::RetainAll(mItems);
}

OvItemsList::ThumbnailDownloader::~ThumbnailDownloader()
{
    Stop();
    TernItem::ReleaseAll(mItems);
}

void OvItemsList::ThumbnailDownloader::Stop()
{
    {
        // The flag changes under the wait's lock; otherwise the change could fall between
        // LockItem's check and its sleep, and the wake-up would be missed.
        std::lock_guard<std::mutex> guard(mWaitLock);
        mRunning = false;
    }
    mWake.notify_all();
    if (mThread.joinable())
        mThread.join();
}

bool OvItemsList::ThumbnailDownloader::LockItem(TernItem* item)
{
    std::unique_lock<std::mutex> wait(mWaitLock);
    while (!item->TryLock()) {
        // Returns true at once when stopped, and false after a second, when the lock is tried
        // again.
        if (mWake.wait_for(wait, std::chrono::seconds(1), [this] { return !mRunning; }))
            return false;
    }
    return true;
}

bool OvItemsList::ThumbnailDownloader::Run()
{
    SoapUserContext context;
    context.SetFolder(mFolder);
    TernServerCall call;
    bool ok = true;
    for (TernItem* item : mItems) {
        if (!mRunning)
            break;
        SCDownloadBinThumbnails command;
        command.SetBinaryId(item->GetId());
        if (!LockItem(item))
            break;
        // The item stays locked for just this call. A failure is noted in the result and the
        // remaining binaries are still tried.
        const bool sent = call.Execute(command, &context, ShowErrors::No);
        item->Unlock();
        if (!sent)
            ok = false;
    }
    return ok;
}

// The background download of the thumbnails of an items list's binaries: one worker
// thread sends 83 for one binary after the other, with the received files landing in
// the user's Binaries/Thumbnails folder, without error display. At most one download
// runs in the process: a start stops the current one (whichever list started it) after
// its current binary and waits for it. A list without binaries starts no worker. An
// item another thread holds (TernItem::TryLock) is tried again in steps of one second.
//
// One process-wide lock guards the current download. The list that started it stops
// and joins it before it goes (Forget), so a worker never outlives its list.
#pragma once

#include "OvItemsList.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class OvItemsList::ThumbnailDownloader {
public:
    // The message thread's side. Starts a download of the binaries among `items` for
    // `list`, after stopping the current one; false when none was started (no
    // binaries, or the thumbnail folder cannot be had).
    [[nodiscard]] static bool Start(const OvItemsList* list, const TernItemList& items);
    // Stops and joins the current download when `list` started it.
    static void Forget(const OvItemsList* list);
    // Whether a download is current, and its list (tests).
    static bool IsRunning();
    static const OvItemsList* CurrentList();
    // Joins a finished or running download; the process's exit.
    static void StopCurrent();

    ThumbnailDownloader(const OvItemsList* list, const TernItemList& binaries, std::wstring folder);
    ~ThumbnailDownloader();
    ThumbnailDownloader(const ThumbnailDownloader&) = delete;
    ThumbnailDownloader& operator=(const ThumbnailDownloader&) = delete;

    // The download loop: true when every call succeeded (nobody reads it).
    bool Run();

private:
    // The current download when `onlyOf` (null: any list) started it.
    static std::unique_ptr<ThumbnailDownloader> TakeCurrent(const OvItemsList* onlyOf);
    // Clears running, wakes a wait for an item lock, and joins.
    void Stop();
    // Waits until the item's lock is had; false when stopped meanwhile.
    bool LockItem(TernItem* item);

    const OvItemsList* mList;
    std::vector<TernItem*> mItems; // retained
    std::wstring mFolder;
    std::atomic<bool> mRunning{true};
    std::atomic<bool> mFinished{false};
    std::mutex mWaitLock;
    std::condition_variable mWake;
    std::thread mThread;
};

#include "PeerConnections.h"

#include <sys/socket.h>
#include <unistd.h>

namespace ternpeers {

PeerConnections::PeerConnections(std::function<Server()> newServer, int limit)
    : mNewServer(std::move(newServer)), mLimit(limit)
{
}

bool PeerConnections::Run(int fd)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mClosing || mBusy + static_cast<int>(mWaiting.size()) >= mLimit) {
        ::close(fd);
        return false;
    }
    mWaiting.push_back(fd);
    if (mIdle < static_cast<int>(mWaiting.size())) {
        mWorkers.emplace_back();
        Worker *worker = &mWorkers.back();
        worker->thread = std::thread([this, worker] { Work(worker); });
    } else {
        mReady.notify_one();
    }
    return true;
}

void PeerConnections::Work(Worker *self)
{
    const Server serve = mNewServer();
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        ++mIdle;
        mReady.wait(lock, [this] { return mClosing || !mWaiting.empty(); });
        --mIdle;
        if (mClosing)
            return;
        const int fd = mWaiting.front();
        mWaiting.pop_front();
        self->wake = ::dup(fd);
        ++mBusy;
        lock.unlock();
        serve(fd);
        lock.lock();
        --mBusy;
        if (self->wake >= 0)
            ::close(self->wake);
        self->wake = -1;
    }
}

void PeerConnections::CloseAll()
{
    std::list<Worker> ending;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mClosing = true;
        for (int fd : mWaiting)
            ::close(fd);
        mWaiting.clear();
        for (auto &worker : mWorkers)
            if (worker.wake >= 0)
                ::shutdown(worker.wake, SHUT_RDWR);
        ending.splice(ending.end(), mWorkers);
    }
    mReady.notify_all();
    for (auto &worker : ending)
        worker.thread.join();
}

int PeerConnections::Open()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBusy + static_cast<int>(mWaiting.size());
}

} // namespace ternpeers

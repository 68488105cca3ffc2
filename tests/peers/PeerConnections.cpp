/*
 * Hands sockets to a growing set of worker threads and can cut off those being served. Run puts
 * the descriptor in a worker's slot and wakes it; Work serves it and then puts the worker back on
 * the idle list. One mutex guards the workers, the idle list and the busy count, and a worker
 * releases it while it serves.
 */
#include "PeerConnections.h"

#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace ternpeers {

PeerConnections::PeerConnections(std::function<Server()> newServer, int limit)
    : mNewServer(std::move(newServer)), mLimit(limit)
{
}

bool PeerConnections::Run(int fd)
{
    std::lock_guard<std::mutex> lock(mMutex);
    Worker *worker = nullptr;
    if (!mClosing && !mIdle.empty()) {
        worker = mIdle.back();
        mIdle.pop_back();
    } else if (!mClosing && static_cast<int>(mWorkers.size()) < mLimit) {
        // A new worker takes this connection once it has made its server.
        worker = &mWorkers.emplace_back();
        try {
            worker->thread = std::thread([this, worker] { Work(worker); });
        } catch (const std::system_error &) {
            mWorkers.pop_back();
            worker = nullptr;
        }
    }
    if (!worker) {
        ::close(fd);
        return false;
    }
    worker->fd = fd;
    // The duplicate refers to the same socket, so shutdown() through it ends the worker's reads
    // although the server owns and closes `fd`.
    worker->wake = ::dup(fd);
    ++mBusy;
    worker->handed.notify_one();
    return true;
}

void PeerConnections::Work(Worker *self)
{
    const Server serve = mNewServer();
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        // The condition is tested before waiting, so a hand-over made while the server was still
        // being built is not lost.
        self->handed.wait(lock, [&] { return mClosing || self->fd >= 0; });
        if (self->fd < 0)
            return; // closing
        const int fd = self->fd;
        self->fd = -1;
        lock.unlock();
        serve(fd);
        lock.lock();
        --mBusy;
        // Closed and reset under the lock, so that ShutdownOpen and CloseAll do not use a
        // descriptor number that is already closed.
        if (self->wake >= 0)
            ::close(self->wake);
        self->wake = -1;
        if (mClosing)
            return;
        mIdle.push_back(self);
    }
}

void PeerConnections::CloseAll()
{
    std::list<Worker> ending;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mClosing = true;
        mIdle.clear();
        for (auto &worker : mWorkers) {
            if (worker.wake >= 0)
                ::shutdown(worker.wake, SHUT_RDWR);
            worker.handed.notify_one();
        }
        ending.splice(ending.end(), mWorkers);
    }
    // Joined without the lock, which the workers need to finish; splicing kept their nodes at the
    // same addresses.
    for (auto &worker : ending)
        worker.thread.join();
}

void PeerConnections::ShutdownOpen()
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto &worker : mWorkers)
        if (worker.wake >= 0)
            ::shutdown(worker.wake, SHUT_RDWR);
}

int PeerConnections::Open()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBusy;
}

} // namespace ternpeers

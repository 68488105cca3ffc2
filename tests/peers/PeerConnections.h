#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace ternpeers {

// The connections a peer serves at once, each on a worker thread of its own, so
// that one slow client holds only its own worker. Workers are started as needed up
// to the limit and kept for the next connections, with what they serve with (a
// runtime context is costly to set up).
class PeerConnections
{
  public:
    // Connections served at once; one more is closed as soon as it is handed over.
    static constexpr int kMaxConnections = 64;
    // Default receive and send time-out of each connection, in seconds.
    static constexpr int kTimeoutSeconds = 30;

    // Serves one connection; owns `fd` and closes it.
    using Server = std::function<void(int fd)>;

    // `newServer` runs once on each worker, which then serves its connections with
    // the function it returned.
    explicit PeerConnections(std::function<Server()> newServer, int limit = kMaxConnections);
    ~PeerConnections() { CloseAll(); }
    PeerConnections(const PeerConnections &) = delete;
    PeerConnections &operator=(const PeerConnections &) = delete;

    // Hands an accepted connection to a worker. With `limit` connections open (or
    // after CloseAll) closes `fd` at once and answers false.
    [[nodiscard]] bool Run(int fd);

    // Closes the connections waiting for a worker, shuts down the socket of every
    // connection being served, so that a blocked read or write ends, and waits for
    // the workers. Run refuses from then on.
    void CloseAll();

    // Connections being served or waiting for a worker.
    int Open();

  private:
    struct Worker
    {
        std::thread thread;
        int wake = -1; // a duplicate of the socket served, for shutdown(); -1 when idle
    };
    void Work(Worker *self);

    const std::function<Server()> mNewServer;
    const int mLimit;
    std::mutex mMutex;
    std::condition_variable mReady;
    std::deque<int> mWaiting;
    std::list<Worker> mWorkers; // nodes stay where they are
    int mIdle = 0;
    int mBusy = 0;
    bool mClosing = false;
};

} // namespace ternpeers

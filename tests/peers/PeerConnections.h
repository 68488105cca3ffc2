#pragma once
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace ternpeers {

// The connections a peer serves at once, each on a worker thread of its own, so
// that one slow client holds only its own worker. A worker, with what it serves with (a
// runtime context is costly to set up), starts when a connection finds none idle and
// stays for the next ones, up to the limit: memory follows the most connections served
// at once, never more than the limit's, and a peer that serves one client at a time
// (most tests' stand-ins) starts one worker. A connection goes to the worker that became
// idle last: a steady load keeps using the same few workers and their memory.
class PeerConnections
{
  public:
    // Connections served at once; one more is closed as soon as it is handed over.
    static constexpr int kMaxConnections = 64;
    // Default receive and send time-out of each connection, in seconds.
    static constexpr int kTimeoutSeconds = 30;

    // Serves one connection; owns `fd` and closes it.
    using Server = std::function<void(int fd)>;

    // Serves at most `limit` connections at once. `newServer` runs once on each worker,
    // which then serves its connections with the function it returned. Fewer workers (and
    // so fewer connections at once) when threads cannot be started.
    explicit PeerConnections(std::function<Server()> newServer, int limit = kMaxConnections);
    ~PeerConnections() { CloseAll(); }
    PeerConnections(const PeerConnections &) = delete;
    PeerConnections &operator=(const PeerConnections &) = delete;

    // Hands an accepted connection to an idle worker, or to a new one while fewer than
    // the limit run. With the limit's workers busy, a thread that cannot start, or after
    // CloseAll, closes `fd` at once and answers false.
    [[nodiscard]] bool Run(int fd);

    // Shuts down the socket of every connection being served, so that a blocked read
    // or write ends, and waits for the workers. Run refuses from then on.
    void CloseAll();

    // Shuts down the socket of every connection being served, so that its worker ends
    // it; the workers go on serving new connections.
    void ShutdownOpen();

    // Connections being served.
    int Open();

  private:
    struct Worker
    {
        std::thread thread;
        std::condition_variable handed;
        int fd = -1;   // the connection handed over, until the worker takes it
        int wake = -1; // a duplicate of the socket served, for shutdown(); -1 when idle
    };
    void Work(Worker *self);

    const std::function<Server()> mNewServer;
    const int mLimit;
    std::mutex mMutex;
    std::list<Worker> mWorkers; // nodes stay where they are
    std::vector<Worker *> mIdle; // the last to become idle at the back
    int mBusy = 0;
    bool mClosing = false;
};

} // namespace ternpeers

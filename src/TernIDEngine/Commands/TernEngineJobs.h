// Engine jobs: the work a server request asks of the main thread, the queue that
// carries them there, and the factory that picks a job by command type.
#pragma once
#include "SoapCommand.h"
#include "TernEngineWorkSet.h"
#include "document/TernDocFromServer.h"
#include "TernSemaphore.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

// The engine part of a job. A job class derives from its server command class and
// from this; the requesting thread creates and deletes it, the main thread runs it.
class SoapCommandEng {
public:
    // Gives the command its response, made in the request's context when it has one.
    explicit SoapCommandEng(SoapCommand& command);
    virtual ~SoapCommandEng() = default;
    SoapCommandEng(const SoapCommandEng&) = delete;
    SoapCommandEng& operator=(const SoapCommandEng&) = delete;

    virtual void Execute() = 0;
    // After Execute and the release of the work sets, whatever the outcome. The base
    // forgets the documents of both work sets, on the main thread, so that the
    // requesting thread that deletes the job finds them empty.
    virtual void Cleanup();

    // The documents the job takes from the server and changes.
    TernEngineWorkSet& GetWorkSet() { return mWorkSet; }
    // Template and source documents the job only reads.
    TernDocFromServer& GetSourceSet() { return mSourceSet; }
    // Releases on the server every document of the first work set that was taken from it.
    void ReleaseTakenDocuments() { mWorkSet.UndoGetAll(); }
    // Closes the second work set's documents, removing their folders.
    void CloseSourceDocuments() { mSourceSet.CloseDocuments(1); }

    SoapCommand* GetCommand() const { return mCommand; }
    void Signal() { mDone.Post(); }
    void Wait() { mDone.Wait(); }
    // Whether the job was run (false when the engine stopped before it ran).
    bool WasRun() const { return mRun; }
    void MarkRun() { mRun = true; }

private:
    TernEngineWorkSet mWorkSet;
    TernDocFromServer mSourceSet;
    SoapCommand* mCommand;
    TernSemaphore mDone;
    bool mRun = false;
};

// The job of the request's command type; null when no job class serves it.
SoapCommandEng* CreateEngineCommand(ovs__CRequest* request);

// First-in first-out queue of jobs (not owned) between the requesting threads and the
// main thread. Once closed it takes no more jobs.
class TernEngineCommangManager {
public:
    static TernEngineCommangManager& Instance();

    // False when the queue is closed (the job is not queued).
    [[nodiscard]] bool EnqueueCommand(SoapCommandEng* job);
    SoapCommandEng* DequeueCommand();
    bool IsEmpty() const;
    // Closes the queue; each waiting job is answered with an error and released.
    void Close();
    bool IsClosed() const;

private:
    mutable std::mutex mMutex;
    std::deque<SoapCommandEng*> mJobs;
    bool mClosed = false;
};

// Writes the exception being handled into the response: the error pair and, where
// known, an information pair naming where it was thrown (the source file's name and
// line, without its folder). Local paths stay in the log: the texts of the answer go
// through TernTextForPeer. Call inside a catch block.
void TernMapJobException(ovs__CResponseData* response);

// Runs the oldest queued job on this (the main) thread; false when none was queued.
// After the job, whatever its outcome: with `engineMode` the first work set's taken
// documents are released, then the second work set is closed, the job cleaned up and
// signalled. Failures of these steps are logged (a failed Execute keeps its error pair).
bool TernRunQueuedJob(TernEngineCommangManager& queue, bool engineMode = false);

/*
 * Takes an engine request from its command id to a finished answer. CreateEngineCommand picks the
 * job class, the queue holds the jobs under one mutex, and TernRunQueuedJob executes the oldest,
 * turns an exception into the answer's error, runs the closing steps and signals the requester. A
 * job leaves the queue either through DequeueCommand or through Close, and both paths end in
 * Signal, after which the job must not be touched.
 */
#include "TernEngineJobs.h"

#include "OvException.h"
#include "SCMakePdfEng.h"
#include "SCMakeDocumentPdfEng.h"
#include "SCPlaceEisEng.h"
#include "SCMakeRelatedEditorEng.h"
#include "SCMergeRelatedInDesignDocEng.h"
#include "OvUTF8Conv.h"
#include "SCApplyDocPagesEng.h"
#include "SCApplyPasteDocBoxesEng.h"
#include "SCCreateDocPagesEng.h"
#include "TernLog/TernLog.h"
#include "TernPeerText.h"

#include <boost/exception/diagnostic_information.hpp>

// Creates the answer up front, so that Close and TernMapJobException have somewhere to write an
// error even if Execute never ran. With a soap context the answer belongs to that context and
// lives until its data is destroyed; otherwise it comes from plain new.
SoapCommandEng::SoapCommandEng(SoapCommand& command) : mCommand(&command)
{
    ovs__CRequest* request = command.GetRequest();
    struct soap* ctx = request ? request->soap : nullptr;
    ovs__CResponseData* response = ctx ? soap_new_ovs__CResponseData(ctx) : new ovs__CResponseData();
    command.SetResponse(response);
}

void SoapCommandEng::Cleanup()
{
    mWorkSet.ClearDocuments();
    mSourceSet.ClearDocuments();
}

SoapCommandEng* CreateEngineCommand(ovs__CRequest* request)
{
    // Null stands both for a missing request and for a command id without a case below, so the
    // caller must test the result.
    if (!request) return nullptr;
    switch (request->mCommandType) {
    case SCApplyDocPages::kCommandId:
        return new SCApplyDocPagesEng(request);
    case SCApplyPasteDocBoxes::kCommandId:
        return new SCApplyPasteDocBoxesEng(request);
    case SCMakePDF::kCommandId:
        return new SCMakePdfEng(request);
    case SCMakeDocumentPDF::kCommandId:
        return new SCMakeDocumentPdfEng(request);
    case SCPlaceEis::kCommandId:
        return new SCPlaceEisEng(request);
    case SCMakeRelatedEditor::kCommandId:
        return new SCMakeRelatedEditorEng(request);
    case SCMergeRelatedInDesignDoc::kCommandId:
        return new SCMergeRelatedInDesignDocEng(request);
    case SCCreateDocPages::kCommandId:
        return new SCCreateDocPagesEng(request);
    default:
        return nullptr;
    }
}

TernEngineCommangManager& TernEngineCommangManager::Instance()
{
    static TernEngineCommangManager queue;
    return queue;
}

bool TernEngineCommangManager::EnqueueCommand(SoapCommandEng* job)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // After Close a job is refused and not stored, so it will get no Signal from the queue and
    // stays with the caller.
    if (mClosed) return false;
    mJobs.push_back(job);
    return true;
}

SoapCommandEng* TernEngineCommangManager::DequeueCommand()
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A caller that has just seen IsEmpty return false can still get null here, because Close may
    // empty the queue between the two calls.
    if (mJobs.empty()) return nullptr;
    SoapCommandEng* job = mJobs.front();
    mJobs.pop_front();
    return job;
}

bool TernEngineCommangManager::IsEmpty() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mJobs.empty();
}

void TernEngineCommangManager::Close()
{
    std::deque<SoapCommandEng*> pending;
    {
        // Setting the flag and taking the jobs under one lock leaves no gap: a job enqueued at the
        // same time is either in the swapped list and answered below, or refused by
        // EnqueueCommand. A job already dequeued is not in the list; TernRunQueuedJob signals it.
        std::lock_guard<std::mutex> lock(mMutex);
        mClosed = true;
        pending.swap(mJobs);
    }
    for (SoapCommandEng* job : pending) {
        if (ovs__CResponseData* response = job->GetCommand()->GetResponse())
            response->SetError(kSCErrorInternal, L"The engine has stopped");
        // Signalled only once the error is in place, since the requester may read the answer and
        // free the job as soon as it wakes.
        job->Signal();
    }
}

bool TernEngineCommangManager::IsClosed() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mClosed;
}

// Must be called from inside a catch handler: the bare throw below rethrows the exception being
// handled, and without one the process would terminate.
void TernMapJobException(ovs__CResponseData* response)
{
    // The log keeps the whole text; the answer goes to the server and carries the code and
    // the message without local paths (TernTextForPeer), and the source file without its folder.
    auto& log = ternlog::ternlogger::get();
    try {
        throw;
    } catch (const boost::exception& e) {
        const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
        int value = code ? static_cast<int>(*code) : kSCErrorInternal;
        std::string diagnostic = boost::diagnostic_information(e);
        BOOST_LOG_SEV(log, ternlog::error)
            << L"boost exception: " << value << L"Desc: " << Utf8ToWide(diagnostic);
        const std::string* text = boost::get_error_info<TernExcInfo>(e);
        // Tested after the logging, so a null response means "log only"; RunPostStep relies on
        // this.
        if (!response) return;
        response->SetError(value, text ? TernTextForPeer(Utf8ToWide(*text)) : std::wstring());
        const char* const* file = boost::get_error_info<boost::throw_file>(e);
        const int* line = boost::get_error_info<boost::throw_line>(e);
        const char* const* function = boost::get_error_info<boost::throw_function>(e);
        std::string source;
        if (file && *file && line) {
            const std::string path(*file);
            const size_t slash = path.find_last_of('/');
            source = "Source: " + (slash == std::string::npos ? path : path.substr(slash + 1)) + " (" +
                     std::to_string(*line) + ")";
            if (function && *function) source += "\nMethod: " + std::string(*function);
        } else {
            source = diagnostic;
        }
        response->AddInfo(0, TernTextForPeer(Utf8ToWide(source)));
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(log, ternlog::error) << L"std exception: " << Utf8ToWide(e.what());
        if (!response) return;
        response->SetError(kSCErrorInternal, std::wstring());
        response->AddInfo(0, TernTextForPeer(Utf8ToWide(e.what())));
    } catch (...) {
        BOOST_LOG_SEV(log, ternlog::error) << L"unknown exception";
        if (response) response->SetError(kSCErrorInternal, std::wstring());
    }
}

namespace enginejobs {

// Runs one post-step; an exception is logged and, when the job has no error yet,
// becomes its error pair.
template <typename Step>
void RunPostStep(SoapCommandEng& job, Step step)
{
    try {
        step();
    } catch (...) {
        ovs__CResponseData* response = job.GetCommand()->GetResponse();
        // The first error wins: if Execute failed with code 4 and a closing step then throws, the
        // answer keeps 4 and the later exception is only logged.
        TernMapJobException(response && response->mError ? nullptr : response);
    }
}

} // namespace enginejobs

bool TernRunQueuedJob(TernEngineCommangManager& queue, bool engineMode)
{
    SoapCommandEng* job = queue.DequeueCommand();
    if (!job) return false;
    try {
        job->MarkRun();
        job->Execute();
    } catch (...) {
        TernMapJobException(job->GetCommand()->GetResponse());
    }
    // Each closing step has its own guard, so one that throws does not keep the next from running,
    // nor the requester from being signalled. Cleanup comes last because it empties the job's
    // document sets.
    if (engineMode) enginejobs::RunPostStep(*job, [&] { job->ReleaseTakenDocuments(); });
    enginejobs::RunPostStep(*job, [&] { job->CloseSourceDocuments(); });
    enginejobs::RunPostStep(*job, [&] { job->Cleanup(); });
    job->Signal(); // the requesting thread owns the job from here
    return true;
}

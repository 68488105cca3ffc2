/*
 * Serves one connection on its own thread while other threads may shut it down. mMutex guards
 * mSocket, which becomes -1 once the serving thread has closed it, so Shutdown finds either a live
 * descriptor or none.
 */
#include "MiniSoapThread.h"

#include "soapLxMiniSSvrService.h"
#include "TernServeGuard.h"
#include "TernServeLimits.h"
#include "TernSignalStack.h"

#include <sys/socket.h>
#include <unistd.h>

MiniSoapThread::MiniSoapThread(LxMiniSSvrService* newService, int socket) : mSocket(socket), mService(newService)
{
    mService->master = SOAP_INVALID_SOCKET;
    mService->socket = socket;
    mService->user = this;
    // The context closes its socket through here, so that a Shutdown never reaches a
    // descriptor number that was closed and reused meanwhile.
    mService->fclosesocket = &MiniSoapThread::CloseSocket;
}

MiniSoapThread::~MiniSoapThread()
{
    // The thread uses mService, so it must end first. The context is freed before the lock is
    // taken because it may call CloseSocket, which locks the same non-recursive mutex.
    Join();
    mService.reset();
    std::lock_guard<std::mutex> lock(mMutex);
    if (mSocket >= 0) ::close(mSocket);
}

int MiniSoapThread::CloseSocket(struct soap* ctx, int socket)
{
    auto* self = static_cast<MiniSoapThread*>(ctx->user);
    std::lock_guard<std::mutex> lock(self->mMutex);
    if (self->mSocket == socket) self->mSocket = -1;
    return ::close(socket) == 0 ? SOAP_OK : SOAP_EOF;
}

void MiniSoapThread::Start()
{
    mThread = TernStartThread([this] { Run(); });
}

void MiniSoapThread::Run()
{
    mService->keep_alive = ((mService->imode | mService->omode) & SOAP_IO_KEEPALIVE) != 0;
    static_cast<void>(TernServeGuarded(*mService));
    mService->destroy(); // the responses and all memory of the connection
    // Called without the lock for the same reason; a socket it leaves open is closed below.
    soap_closesock(mService.get());
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mSocket >= 0) ::close(mSocket);
        mSocket = -1;
        mService->socket = SOAP_INVALID_SOCKET;
    }
    // Set last, so that whoever reaps on this flag joins a thread with nothing left to do.
    mFinished = true;
}

void MiniSoapThread::Shutdown(bool hard)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // The soft form ends only reading, so an answer can still be written.
    if (mSocket >= 0) ::shutdown(mSocket, hard ? SHUT_RDWR : SHUT_RD);
}

void MiniSoapThread::Evict()
{
    mEvicted = true;
    Shutdown(true);
}

struct soap* MiniSoapThread::Context() const { return mService.get(); }

bool MiniSoapThread::BytesWaiting()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return TernServeLimits::BytesWaiting(mSocket);
}

void MiniSoapThread::Join()
{
    if (mThread.joinable()) mThread.join();
}

// An order: work that must run on the main thread, asked for by another thread (a
// connection of the local service) or run directly there (a menu action).
//
// Hand-off of a remote order: the requester makes it with `remote` true, queues it
// (LxOrdenManager::Add) and calls Wait; the main thread takes it (Front), runs Ejecutar
// and removes its pointer from the queue (Remove) without touching the order again; the
// requester, woken, copies the result into its response and deletes the order.
//
// Contract of every Ejecutar: it catches its own failures (no exception leaves it),
// records a failure with SetResult, and as its very last action, on every path, calls
// Signal when the order is remote: the requester waits without a time limit and may
// delete the order as soon as it is signalled. A direct order (remote false) never
// signals and never enters the queue; its caller reads HasError and GetResultText.
#pragma once
#include "TernSemaphore.h"

#include <cstdint>
#include <functional>
#include <string>

class mlx__Command_Response;

class LxOrden {
public:
    LxOrden(int32_t type, bool remote) : mRemote(remote), mType(type) {}
    virtual ~LxOrden() = default;
    LxOrden(const LxOrden&) = delete;
    LxOrden& operator=(const LxOrden&) = delete;

    // Runs the order on the main thread; the base does nothing.
    virtual void Ejecutar() {}
    // Blocks, without a time limit, until the order has signalled.
    virtual void Wait() { mDone.Wait(); }

    void Signal() { mDone.Post(); }
    bool IsRemote() const { return mRemote; }
    // The fixed number of the order's class.
    int32_t GetType() const { return mType; }

    void SetResult(int32_t code, const std::wstring& text);
    // Code 0: no failure; otherwise one of the shared error codes or the order's own.
    int32_t GetResultCode() const { return mResultCode; }
    bool HasError() const { return mResultCode != 0; }
    std::wstring GetResultText() const { return mResultText; }
    // A failure becomes the response's error pair; with code 0 the response is left as
    // it is (no error element, whatever the text).
    void CopyResultTo(mlx__Command_Response& response) const;

protected:
    // The contract of Ejecutar in one place: runs `run`; a failure escaping it is logged
    // with `what` and becomes 36 with `failureText`; then signals when remote.
    void RunContained(const char* what, const std::function<void()>& run,
                      const std::wstring& failureText = L"Internal error");

private:
    const bool mRemote;
    TernSemaphore mDone;
    int32_t mType;
    int32_t mResultCode = 0;
    std::wstring mResultText;
};

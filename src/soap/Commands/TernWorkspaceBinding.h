// Private to the facades over TernCore's workspace interfaces (TernLoginData,
// TernPrivileges): how they find and hold the interface they forward to.
#pragma once
#include "app/Session.h"

#include <atomic>

namespace tern_facade {

// The interface `iid` of the session's workspace, with a reference; null without one.
inline host::IPMUnknown* QueryWorkspace(host::InterfaceID iid)
{
    host::HostObject* workspace = host::Session::CurrentWorkspace();
    return workspace ? workspace->QueryInterface(iid) : nullptr;
}

// A bound interface, readable from any thread while the main thread rebinds it.
// Not released at exit: the host's objects may be gone by then; Close releases it.
template <class I>
class Binding {
public:
    I* Get() const { return mPtr.load(std::memory_order_acquire); }
    void Reset(I* adopted)
    {
        if (I* old = mPtr.exchange(adopted, std::memory_order_acq_rel))
            old->Release();
    }

private:
    std::atomic<I*> mPtr{nullptr};
};

} // namespace tern_facade

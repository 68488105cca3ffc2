// The data of the current login for the whole process, on the session's workspace.
#pragma once
#include "ITernLoginData.h"

#include <mutex>

class TernLoginDataModelImpl : public host::CPMUnknown<ITernLoginData> {
public:
    explicit TernLoginDataModelImpl(host::HostObject* boss);

    // Values are written by the main and the connection thread and read by every
    // TernCore thread, so each access takes the lock.
#define TERN_LOGIN_DATA_ACCESSORS(T, Name)                                                        \
    void Set##Name(const T& value) override                                                       \
    {                                                                                             \
        std::lock_guard<std::mutex> lock(mMutex);                                                 \
        m##Name = value;                                                                          \
    }                                                                                             \
    T Get##Name() const override                                                                  \
    {                                                                                             \
        std::lock_guard<std::mutex> lock(mMutex);                                                 \
        return m##Name;                                                                           \
    }
    TERN_LOGIN_DATA_PAIRS(TERN_LOGIN_DATA_ACCESSORS)
#undef TERN_LOGIN_DATA_ACCESSORS

private:
    mutable std::mutex mMutex;
#define TERN_LOGIN_DATA_FIELD(T, Name) T m##Name{};
    TERN_LOGIN_DATA_PAIRS(TERN_LOGIN_DATA_FIELD)
#undef TERN_LOGIN_DATA_FIELD
};

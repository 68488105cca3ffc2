// The session's login data and the user's preferences, implemented by TernCore
// on the session's workspace.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

#include <string>

// The 40 values in interface order: (type, name). Pairs 1 to 26, then 27 to 40.
#define TERN_LOGIN_DATA_PAIRS_1_26(X)                                                          \
    X(int, UserId) X(int, SessionId) X(int, ClientKind) X(std::wstring, UserName)              \
    X(int, RefreshMinutes) X(std::wstring, LoginText) X(bool, Pref13) X(int, Pref14)           \
    X(int, Pref15) X(bool, ModelStarted) X(bool, Offline) X(bool, Pref0) X(bool, Pref1)          \
    X(int, Pref2) X(bool, Pref3) X(bool, Pref4) X(int, Pref9) X(int, Pref10) X(int, Pref11)    \
    X(int, Pref12) X(bool, Pref16) X(int, Pref17) X(int, QueryLimit) X(bool, Pref19)           \
    X(bool, Pref20) X(int, LoginResult2)
// The place in the list, not the number in the name, sets the order of the methods: Pref25 comes
// before Pref24.
#define TERN_LOGIN_DATA_PAIRS_27_40(X)                                                         \
    X(std::wstring, Pref22) X(std::wstring, Pref23) X(std::wstring, Pref25)                    \
    X(std::wstring, Pref24) X(std::wstring, Pref26) X(int, Pref27) X(int, Pref28)              \
    X(std::wstring, Pref29) X(std::wstring, Pref30) X(std::wstring, Pref31) X(int, Pref32)     \
    X(bool, Pref33) X(bool, Pref34) X(std::wstring, Pref37)
#define TERN_LOGIN_DATA_PAIRS(X) TERN_LOGIN_DATA_PAIRS_1_26(X) TERN_LOGIN_DATA_PAIRS_27_40(X)

class ITernLoginData : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNLOGINDATA;

// Turns a pair into a setter and a getter: X(int, UserId) gives SetUserId(const int& value) and
// int GetUserId() const.
#define TERN_LOGIN_DATA_DECLARE(T, Name)                                                        \
    virtual void Set##Name(const T& value) = 0;                                                 \
    virtual T Get##Name() const = 0;
    // Expands to 80 pure virtual methods, two for each of the 40 pairs. Their order fixes the
    // layout of the virtual table, so after adding, removing or moving a pair, the implementation
    // and every caller must be rebuilt together; otherwise a call lands in the wrong method.
    TERN_LOGIN_DATA_PAIRS(TERN_LOGIN_DATA_DECLARE)
#undef TERN_LOGIN_DATA_DECLARE
};

/*
 * Serves login values through two layers: the public facade forwards to an Impl, and the Impl
 * forwards to the ITernLoginData obtained from the workspace. Making the facade does not bind it,
 * so Open() has to run before reads give more than neutral values. The constructor also registers
 * a TernLoginSource whose getters come back through this same facade, so both ways of reading see
 * one binding.
 */
#include "TernLoginData.h"

#include "ITernLoginData.h"
#include "TernLoginSource.h"
#include "TernWorkspaceBinding.h"

namespace {

using tern_facade::Binding;
using tern_facade::QueryWorkspace;

// T() value-initialises, so an int pair falls back to 0, a bool to false and a std::wstring to an
// empty text, without a case per type.
template <class T>
T Neutral()
{
    return T();
}

} // namespace

// ---------------------------------------------------------------- login data

class TernLoginData::Impl {
public:
    virtual ~Impl() = default;
// Each pair of the list becomes a pure virtual setter and getter. TernLoginDataImpl overrides them
// from TERN_LOGIN_DATA_PAIRS, so that list has to cover both partial lists used here, or the class
// stays abstract and make_unique no longer compiles.
#define TERN_IMPL_DECLARE(T, Name)                                                              \
    virtual void Set##Name(const T& value) = 0;                                                 \
    virtual T Get##Name() const = 0;
    TERN_LOGIN_DATA_PAIRS_1_26(TERN_IMPL_DECLARE)
    virtual void Open() = 0;
    virtual void Close() = 0;
    TERN_LOGIN_DATA_PAIRS_27_40(TERN_IMPL_DECLARE)
#undef TERN_IMPL_DECLARE
};

namespace {

class TernLoginDataImpl final : public TernLoginData::Impl {
public:
// The binding is looked up again on every call, so a getter follows Open() and Close() at once.
// Without a binding a setter drops its value silently: SetUserName() before Open() leaves nothing
// for a later GetUserName() to return.
#define TERN_IMPL_FORWARD(T, Name)                                                              \
    void Set##Name(const T& value) override                                                     \
    {                                                                                           \
        if (ITernLoginData* data = mData.Get())                                                 \
            data->Set##Name(value);                                                             \
    }                                                                                           \
    T Get##Name() const override                                                                \
    {                                                                                           \
        ITernLoginData* data = mData.Get();                                                     \
        return data ? data->Get##Name() : Neutral<T>();                                         \
    }
    TERN_LOGIN_DATA_PAIRS(TERN_IMPL_FORWARD)
#undef TERN_IMPL_FORWARD

    void Open() override
    {
        // The static_cast checks nothing at run time, so the interface id and the type in the cast
        // must be changed together. A null result leaves the facade unbound, just as Close() does.
        mData.Reset(static_cast<ITernLoginData*>(QueryWorkspace(tern::IID_ITERNLOGINDATA)));
    }
    void Close() override { mData.Reset(nullptr); }

private:
    Binding<ITernLoginData> mData;
};

// Feeds the foundation's view of the login from the facade.
class FacadeLoginSource final : public TernLoginSource {
public:
    std::wstring GetUserName() const override { return TernLoginData::Instance().GetUserName(); }
    int GetUserId() const override { return TernLoginData::Instance().GetUserId(); }
    int GetPrefInt18() const override { return TernLoginData::Instance().GetPrefInt18(); }
    int GetPrefInt38() const override { return TernLoginData::Instance().GetPrefInt38(); }
    int GetPrefInt42() const override { return TernLoginData::Instance().GetPrefInt42(); }
};

// Registered by address and without state of its own; it asks the facade on each read, so
// rebinding needs no new registration.
FacadeLoginSource gFacadeSource;

} // namespace

TernLoginData& TernLoginData::Instance()
{
    // Made on the first call, which is also the moment the login source gets registered.
    static TernLoginData instance;
    return instance;
}

TernLoginData::TernLoginData() : mImpl(std::make_unique<TernLoginDataImpl>())
{
    SetTernLoginSource(&gFacadeSource);
}

// Withdraws the source first, since its getters would otherwise reach a facade that is being
// destroyed.
TernLoginData::~TernLoginData() { SetTernLoginSource(nullptr); }

void TernLoginData::Open() { mImpl->Open(); }
void TernLoginData::Close() { mImpl->Close(); }

int TernLoginData::GetUserId() const { return mImpl->GetUserId(); }
int TernLoginData::GetSessionId() const { return mImpl->GetSessionId(); }
int TernLoginData::GetClientKind() const { return mImpl->GetClientKind(); }
std::wstring TernLoginData::GetUserName() const { return mImpl->GetUserName(); }
void TernLoginData::SetUserName(const std::wstring& name) { mImpl->SetUserName(name); }
int TernLoginData::GetRefreshMinutes() const { return mImpl->GetRefreshMinutes(); }
std::wstring TernLoginData::GetLoginText14() const { return mImpl->GetLoginText(); }
// The number in a facade name is not the number of the pair behind it: GetPrefBool16() reads
// Pref13 and GetPrefInt18() reads Pref14. Look up the pair here before adding or changing a
// getter.
bool TernLoginData::GetPrefBool16() const { return mImpl->GetPref13(); }
int TernLoginData::GetPrefInt18() const { return mImpl->GetPref14(); }
bool TernLoginData::IsEngineMode() const { return mImpl->GetModelStarted(); }
bool TernLoginData::IsOffline() const { return mImpl->GetOffline(); }
int TernLoginData::GetPrefInt30() const { return mImpl->GetPref2(); }
bool TernLoginData::GetPrefBool32() const { return mImpl->GetPref3(); }
int TernLoginData::GetPrefInt38() const { return mImpl->GetPref10(); }
int TernLoginData::GetPrefInt42() const { return mImpl->GetPref12(); }
bool TernLoginData::GetPrefBool44() const { return mImpl->GetPref16(); }
int TernLoginData::GetQueryLimit() const { return mImpl->GetQueryLimit(); }
bool TernLoginData::GetPrefBool52() const { return mImpl->GetPref20(); }
std::wstring TernLoginData::GetPrefText58() const { return mImpl->GetPref23(); }
std::wstring TernLoginData::GetPrefText60() const { return mImpl->GetPref25(); }
std::wstring TernLoginData::GetPrefText62() const { return mImpl->GetPref24(); }
int TernLoginData::GetPrefInt66() const { return mImpl->GetPref27(); }
int TernLoginData::GetPrefInt68() const { return mImpl->GetPref28(); }
bool TernLoginData::GetPrefBool78() const { return mImpl->GetPref33(); }
bool TernLoginData::GetPrefBool80() const { return mImpl->GetPref34(); }
std::wstring TernLoginData::GetPrefText82() const { return mImpl->GetPref37(); }

/*
 * Answers session queries with whatever session was last set, and counts them. The service objects
 * and the outer class share one State, whose mutex guards both session and counter, so a new
 * session shows in the next answer. Connections are left to PeerLoop.
 */
#include "DesktopStandin.h"

namespace ternpeers {

// What every connection's service shares.
struct DesktopStandin::State
{
    std::mutex mutex;
    DesktopSession session;
    int calls = 0;
};

class DesktopStandin::Service : public LxClientService
{
  public:
    explicit Service(std::shared_ptr<State> state) : mState(std::move(state)) {}

    int GetDatosSesion(clx__DatosSesion_Response &r) override
    {
        // Held for the whole copy, so an answer cannot mix the fields of two sessions.
        std::lock_guard<std::mutex> lock(mState->mutex);
        ++mState->calls;
        r.m_nSesionID = mState->session.sessionId;
        r.m_nIDUsuario = mState->session.userId;
        r.m_sUsuario = mState->session.userName;
        r.m_nActionCheckin = mState->session.actionCheckin;
        return SOAP_OK;
    }

  private:
    std::shared_ptr<State> mState;
};

// The header declares mState before mLoop, so the state exists when the loop receives it.
DesktopStandin::DesktopStandin()
    : mState(std::make_shared<State>()), mLoop(std::make_unique<PeerLoop<Service>>(mState))
{
}
DesktopStandin::~DesktopStandin() { Stop(); }
int DesktopStandin::Start(int port) { return mLoop->Start(port); }
void DesktopStandin::Stop() { mLoop->Stop(); }
int DesktopStandin::Port() const { return mLoop->Port(); }
int DesktopStandin::OpenConnections() { return mLoop->OpenConnections(); }

void DesktopStandin::SetTimeout(int seconds) { mLoop->SetTimeout(seconds); }
void DesktopStandin::SetMaxConnections(int limit) { mLoop->SetMaxConnections(limit); }

void DesktopStandin::SetSession(const DesktopSession &session)
{
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->session = session;
}

int DesktopStandin::Calls() const
{
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->calls;
}

LocalServiceCaller::LocalServiceCaller(int port) : mEndpoint("http://127.0.0.1:" + std::to_string(port))
{
    // soap_endpoint is a bare pointer into mEndpoint, which is therefore a member and must not
    // change afterwards.
    soap_endpoint = mEndpoint.c_str();
    TernSoapSetIdentity(this);
}

} // namespace ternpeers

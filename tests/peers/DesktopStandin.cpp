#include "DesktopStandin.h"

namespace ternpeers {

class DesktopStandin::Service : public LxClientService
{
  public:
    int GetDatosSesion(clx__DatosSesion_Response &r) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mCalls;
        r.m_nSesionID = mSession.sessionId;
        r.m_nIDUsuario = mSession.userId;
        r.m_sUsuario = mSession.userName;
        r.m_nActionCheckin = mSession.actionCheckin;
        return SOAP_OK;
    }

    mutable std::mutex mMutex;
    DesktopSession mSession;
    int mCalls = 0;
};

DesktopStandin::DesktopStandin() : mLoop(std::make_unique<PeerLoop<Service>>()) {}
DesktopStandin::~DesktopStandin() { Stop(); }
int DesktopStandin::Start(int port) { return mLoop->Start(port); }
void DesktopStandin::Stop() { mLoop->Stop(); }
int DesktopStandin::Port() const { return mLoop->Port(); }

void DesktopStandin::SetSession(const DesktopSession &session)
{
    std::lock_guard<std::mutex> lock(mLoop->GetService().mMutex);
    mLoop->GetService().mSession = session;
}

int DesktopStandin::Calls() const
{
    auto &service = mLoop->GetService();
    std::lock_guard<std::mutex> lock(service.mMutex);
    return service.mCalls;
}

LocalServiceCaller::LocalServiceCaller(int port) : mEndpoint("http://127.0.0.1:" + std::to_string(port))
{
    soap_endpoint = mEndpoint.c_str();
    TernSoapSetIdentity(this);
}

} // namespace ternpeers

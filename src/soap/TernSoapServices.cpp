// Default handlers of the services the plug-ins only call: the peers that
// serve them derive from the generated classes and override what they answer.
#include "soapLxSSvrService.h"
#include "soapLxClientService.h"
#include "soapLxEngineService.h"
#include "soapTernEditorService.h"

// Like all the defaults below, this reads no argument and fills no response. SOAP_NO_METHOD makes
// the runtime answer with its fault for an unimplemented method, so an operation left without an
// override fails visibly instead of returning an empty success.
int LxSSvrService::ExecCommand(ovs__CRequest *, struct nslx__ExecCommandResponse &) { return SOAP_NO_METHOD; }
int LxSSvrService::SendCommand(ovs__CRequest *, struct nslx__SendCommandResponse &) { return SOAP_NO_METHOD; }
int LxSSvrService::BeginCommand(ovs__CRequest *, struct nslx__BeginCommandResponse &) { return SOAP_NO_METHOD; }
int LxSSvrService::GetCommandStatus(ovs__CStatusRequest *, struct nslx__GetCommandStatusResponse &) { return SOAP_NO_METHOD; }
int LxSSvrService::GetCommandResponse(ovs__CResponseRequest *, struct nslx__ExecCommandResponse &) { return SOAP_NO_METHOD; }
int LxSSvrService::Command(nslx__Command_Request *, struct nslx__Response &) { return SOAP_NO_METHOD; }
// The output integer is left as the caller set it, so it means nothing unless the call returned
// SOAP_OK.
int LxSSvrService::Control(int, int, int &) { return SOAP_NO_METHOD; }
int LxSSvrService::DownloadUpdate(int, nslx__DownloadUpdateRes &) { return SOAP_NO_METHOD; }
int LxSSvrService::DownloadTernUpdate(int, nslx__DownloadUpdateRes &) { return SOAP_NO_METHOD; }
int LxSSvrService::clientConnect(int, struct nslx__clientConnectResponse &) { return SOAP_NO_METHOD; }
// The response arrives by pointer and is not dereferenced here, so a null one does no harm. An
// override that writes to it must check first.
int LxSSvrService::messageReady(struct nslx__messageReadyResponse *) { return SOAP_NO_METHOD; }
int LxSSvrService::testConnection(struct nslx__testConnectionResponse &) { return SOAP_NO_METHOD; }
int LxSSvrService::messageCheckin(int, struct nslx__messageCheckinResponse *) { return SOAP_NO_METHOD; }
int LxSSvrService::notifyPublicity(int, bool, struct nslx__notifyPublicityResponse *) { return SOAP_NO_METHOD; }
int LxSSvrService::notifyKillUser(int, struct nslx__notifyKillUserResponse *) { return SOAP_NO_METHOD; }
int LxClientService::GetDatosSesion(clx__DatosSesion_Response &) { return SOAP_NO_METHOD; }
int LxEngineService::EngineExecCommand(ovs__CRequest *, struct ide__EngineExecCommandResponse &) { return SOAP_NO_METHOD; }
// The default is a fault, not a negative answer: a caller has to tell a peer that lacks this
// operation from one that replies it is not ready.
int TernEditorService::AreYouReady(struct terne__AreYouReadyResponse &) { return SOAP_NO_METHOD; }
int TernEditorService::EditorExecCommand(ovs__CRequest *, struct terne__EditorExecCommandResponse &) { return SOAP_NO_METHOD; }

// The DIME attachment callbacks of the server proxy: attachments are streamed from
// and to files, never held in memory.
#pragma once
#include <cstddef>
#include <cstdint>

struct soap;

namespace TernServerAccess {

// Sending: the handle is the OvFile of an ovs:attachedDataFile, owned by the
// attachment until the transfer ends; DimeReadClose (or a failed DimeReadOpen)
// deletes it. In a deflated message the file's bytes go out as stored blocks
// framed by TernStoredDeflate.
void* DimeReadOpen(struct soap* soap, void* handle, const char* id, const char* type, const char* options);
size_t DimeRead(struct soap* soap, void* handle, char* buffer, size_t length);
void DimeReadClose(struct soap* soap, void* handle);
// Receiving into the folder of the call's SoapUserContext (soap->user). A file
// whose transfer failed is removed; a name that is not a plain file name is refused, and
// one that falls on a file the context protects is received under a fresh name
// (SoapUserContext::GetReceivedPath tells where).
void* DimeWriteOpen(struct soap* soap, const char* id, const char* type, const char* options);
int DimeWrite(struct soap* soap, void* handle, const char* buffer, size_t length);
void DimeWriteClose(struct soap* soap, void* handle);

// The most bytes one received attachment may have on disk; a larger one (declared
// or arriving) fails its call and leaves no file. Process-wide, far above any
// real document by default.
inline constexpr uint64_t kDefaultMaxAttachmentBytes = uint64_t{16} << 30;
void SetMaxAttachmentBytes(uint64_t bytes);
[[nodiscard]] uint64_t GetMaxAttachmentBytes();

} // namespace TernServerAccess

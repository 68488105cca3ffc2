/*
 * Moves attachment bytes between disk files and a DIME message through callbacks that the SOAP
 * runtime calls in the order open, read or write, close. Each direction keeps its state in a heap
 * object whose raw pointer travels through the runtime as the handle: the open callback releases
 * it, and the close callback takes it back and deletes it. Receiving also relies on the
 * SoapUserContext behind soap->user, which supplies the folder and the protected paths and is told
 * the name, type, size and final path. The size bound is shared by the whole process.
 */
#include "TernDimeCallbacks.h"

#include "OvFile.h"
#include "OvUTF8Conv.h"
#include "SoapUserContext.h"
#include "TernLocalName.h"
#include "TernLog/TernLog.h"
#include "TernStoredDeflate.h"
#include "stdsoap2.h"
#include "OvPathConv.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// One attachment being sent: its file and the framing of its bytes in the message.
struct SentFile {
    std::unique_ptr<OvFile> file;
    TernStoredDeflate framing;
};

// One attachment being received: its file and how much of its declared size arrived.
struct ReceivedFile {
    ReceivedFile(const std::wstring& path, int64_t declaredSize, bool sized)
        : file(path, std::ios_base::out | std::ios_base::binary, true), declared(declaredSize), hasSize(sized)
    {
    }
    OvFile file;
    int64_t declared;
    // Tells "name:0" from a bare "name": the first allows no bytes at all, the second leaves just
    // the process-wide bound.
    bool hasSize;
    int64_t written = 0;
};

// Read afresh for each arriving chunk, so a new bound also reaches transfers already running.
// Atomic, so that it can be set while another thread receives.
std::atomic<uint64_t> gMaxAttachmentBytes{TernServerAccess::kDefaultMaxAttachmentBytes};

SoapUserContext* UserContext(struct soap* soap) { return soap ? static_cast<SoapUserContext*>(soap->user) : nullptr; }

void LogWarning(const std::wstring& text)
{
    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning) << text;
}

// A new file "<stem>-<n><extension>" beside `given`, created here so that no other
// writer takes it; false when none of the first kMaxTries is free.
bool ClaimFreshName(const SoapUserContext& context, const std::wstring& given, std::wstring& fresh)
{
    constexpr int kMaxTries = 1000;
    const std::filesystem::path path = OvWideToFsPath(given);
    // Numbering starts at 2, so a protected report.pdf is tried as report-2.pdf, then
    // report-3.pdf, up to report-1001.pdf.
    for (int n = 2; n < 2 + kMaxTries; ++n) {
        const std::filesystem::path candidate =
            path.parent_path() / (path.stem().native() + "-" + std::to_string(n) + path.extension().native());
        if (context.IsProtected(OvFsPathToWide(candidate)))
            continue;
        // O_EXCL tests for the name and creates the file in one step, so two writers cannot both
        // get it. The descriptor only claims the name and is closed at once.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            // A taken name is worth another number; a different error, such as a missing folder,
            // ends the search.
            if (errno == EEXIST)
                continue;
            return false;
        }
        ::close(fd);
        fresh = OvFsPathToWide(candidate);
        return true;
    }
    return false;
}

} // namespace

namespace TernServerAccess {

void SetMaxAttachmentBytes(uint64_t bytes) { gMaxAttachmentBytes = bytes; }

uint64_t GetMaxAttachmentBytes() { return gMaxAttachmentBytes; }

// ---------------------------------------------------------------- sending

void* DimeReadOpen(struct soap* soap, void* handle, const char*, const char*, const char*)
{
    // Owned from here on, so a failed open deletes the file object on return. A null handle takes
    // the same failure path with an empty name in the fault.
    std::unique_ptr<OvFile> file(static_cast<OvFile*>(handle));
    if (file && (file->IsOpen() || file->Open()))
        return new SentFile{std::move(file), {}}; // back to the runtime, until DimeReadClose
    const std::string detail = "Can not open " + (file ? WideToUtf8(file->GetPath()) : std::string());
    soap_sender_fault(soap, "Read error", detail.c_str());
    // Set after soap_sender_fault, which stores its own code in soap->error.
    soap->error = SOAP_EOF;
    return nullptr;
}

size_t DimeRead(struct soap* soap, void* handle, char* buffer, size_t length)
{
    auto* sent = static_cast<SentFile*>(handle);
    return sent->framing.Read(soap, buffer, length, [sent](char* to, size_t n) { return sent->file->Read(to, n); });
}

void DimeReadClose(struct soap* soap, void* handle)
{
    std::unique_ptr<SentFile> done(static_cast<SentFile*>(handle));
    done->framing.End(soap);
}

// ---------------------------------------------------------------- receiving

void* DimeWriteOpen(struct soap* soap, const char*, const char* type, const char* options)
{
    if (!options) {
        soap_receiver_fault(soap, "Cannot save to file, because no file name was present in attachment", nullptr);
        return nullptr;
    }
    SoapUserContext* context = UserContext(soap);
    if (!context) {
        soap_receiver_fault(soap, "Cannot save to file, because no valid context", nullptr);
        return nullptr;
    }
    // Option record: 2 bytes type, 2 bytes big-endian length, then "name:size".
    const size_t declared = (static_cast<unsigned char>(options[2]) << 8) | static_cast<unsigned char>(options[3]);
    // Ends at the declared length or at a zero byte, whichever comes first. With length 13,
    // "scan.pdf:2048" gives the name scan.pdf and the size 2048; without a colon the whole text is
    // the name.
    const std::string text(options + 4, strnlen(options + 4, declared));
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    int64_t size = 0;
    if (colon != std::string::npos)
        size = std::strtoll(text.c_str() + colon + 1, nullptr, 10);

    const std::wstring wideName = Utf8ToWide(name);
    // The sign is tested before the cast, which would turn -1 into the largest uint64_t. An
    // attachment without a size arrives here as 0 and passes; DimeWrite then holds it to the
    // bound.
    if (size < 0 || static_cast<uint64_t>(size) > gMaxAttachmentBytes) {
        LogWarning(L"Attachment refused, its declared size is over the bound: \"" + wideName + L"\"");
        soap->error = SOAP_EOF;
        return nullptr;
    }
    context->SetAttachmentName(wideName);
    context->SetAttachmentType(Utf8ToWide(type ? type : ""));
    context->SetAttachmentSize(static_cast<int>(size));

    std::wstring path;
    if (!MakeLocalPathFromServerName(context->GetFolder(), wideName, path)) {
        LogWarning(L"Attachment refused, its name is not a plain file name: \"" + wideName + L"\"");
        soap->error = SOAP_EOF;
        return nullptr;
    }
    if (context->IsProtected(path)) {
        const std::wstring given = path;
        if (!ClaimFreshName(*context, given, path)) {
            LogWarning(L"Attachment refused, no free name beside the file it names: \"" + wideName + L"\"");
            soap->error = SOAP_EOF;
            return nullptr;
        }
        LogWarning(L"Attachment named as a protected file, received as \"" + path + L"\"");
    }
    context->SetReceivedPath(path);
    auto received = std::make_unique<ReceivedFile>(path, size, colon != std::string::npos);
    if (!received->file.IsOpen()) {
        soap->error = SOAP_EOF;
        return nullptr;
    }
    return received.release(); // back to the runtime, until DimeWriteClose
}

int DimeWrite(struct soap* soap, void* handle, const char* buffer, size_t length)
{
    auto* received = static_cast<ReceivedFile*>(handle);
    // Checked before anything of the chunk is written: with 10 bytes declared and 8 written, a
    // chunk of 3 would make 11 and is refused whole.
    if (received->hasSize && received->written + static_cast<int64_t>(length) > received->declared) {
        LogWarning(L"Attachment larger than its declared size: \"" + received->file.GetPath() + L"\"");
        return SOAP_EOF;
    }
    if (static_cast<uint64_t>(received->written) + length > gMaxAttachmentBytes) {
        LogWarning(L"Attachment larger than the bound of received files: \"" + received->file.GetPath() + L"\"");
        return SOAP_EOF;
    }
    size_t done = 0;
    // Write may take fewer bytes than offered, so the loop goes on from where it stopped. A count
    // of 0 is a failure and has to leave the loop, which would otherwise never end.
    while (done < length) {
        const size_t n = received->file.Write(buffer + done, length - done);
        if (n == 0)
            return SOAP_EOF;
        done += n;
    }
    received->written += static_cast<int64_t>(length);
    if (SoapUserContext* context = UserContext(soap))
        context->AddTransferred(static_cast<int64_t>(length));
    return SOAP_OK;
}

void DimeWriteClose(struct soap* soap, void* handle)
{
    std::unique_ptr<ReceivedFile> received(static_cast<ReceivedFile*>(handle));
    // The removal mark must be set before Close, since it is acted on there.
    if (soap->error)
        received->file.SetDeleteOnClose(true);
    else if (received->written == 0)
        static_cast<void>(received->file.Write("", 0)); // creates the file of an empty attachment; a failure shows at Close
    received->file.Close();
}

} // namespace TernServerAccess

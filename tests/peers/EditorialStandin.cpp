#include "EditorialStandin.h"
#include "FormulaService.h"
#include "RequestLog.h"
#include "TernDeflatedBodyReader.h"
#include "TernSoapHttp.h"
#include "TernSoapTree.h"
#include "TernStoredDeflate.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <fstream>

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "soapLxEngineProxy.h"
#include "soapLxSSvrProxy.h"

namespace ternpeers {

namespace {

struct DimeFile
{
    FILE *fp = nullptr;
    std::string path;
    std::string part; // while received: the file written, renamed to `path` when complete
    std::unique_ptr<char[]> buffer;
    TernStoredDeflate framing; // of a file sent in a deflated answer
};

// Attachments pass through the runtime in pieces of a few KiB: the file's own buffer
// is made large, so that it is read and written in few system calls.
constexpr size_t kFileBufferSize = 256 * 1024;

void UseLargeBuffer(DimeFile &file)
{
    file.buffer.reset(new char[kFileBufferSize]);
    std::setvbuf(file.fp, file.buffer.get(), _IOFBF, kFileBufferSize);
}

std::string Lower(std::string s)
{
    for (auto &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The file name of a DIME record's option field: 2 bytes type, 2 bytes big-endian
// length, then "name:size", the name reduced to its last element. The runtime ends
// the field with a NUL right after its last byte, so the text is read up to that NUL
// at most, never as far as the record merely declares; a record whose text is
// shorter than it declares gives no name ("attachment").
std::string OptionName(const char *options)
{
    const std::string fallback = "attachment";
    if (!options)
        return fallback;
    const size_t declared = (static_cast<unsigned char>(options[2]) << 8) | static_cast<unsigned char>(options[3]);
    const size_t length = strnlen(options + 4, declared);
    if (length != declared)
        return fallback;
    const std::string text(options + 4, length);
    std::string name = boost::filesystem::path(text.substr(0, text.find(':'))).filename().string();
    if (name.empty() || name == "." || name == "..")
        return fallback;
    return name;
}

// HEAD and OPTIONS get the runtime's empty answer, never compressed: a client reads
// the status line and headers as plain text.
// Set by the service for a request that asked to keep its connection.
thread_local bool tAskedKeepAlive = false;

int PlainEmptyAnswer(struct soap *s)
{
    if (!tAskedKeepAlive)
        s->keep_alive = 0;
    tAskedKeepAlive = false;
    s->omode &= ~SOAP_ENC_ZLIB;
    s->mode &= ~SOAP_ENC_ZLIB;
    s->zlib_out = SOAP_ZLIB_NONE;
    return soap_send_empty_response(s, 200); // what the runtime answers by itself
}

std::atomic<unsigned> gPartCounter{0};

} // namespace

class EditorialStandin::Service : public LxSSvrService
{
  public:
    explicit Service(EditorialStandin &owner) : mOwner(owner) { Configure(); }

    // After a request that failed half way the runtime may keep state of it (a
    // half-read compressed body): the context is set up afresh for the next connection.
    void Renew()
    {
        reset();
        Configure();
    }

    // Accepts the client's connection as its push channel: the answer keeps it open
    // and the serving loop hands it to the owner.
    int clientConnect(int sessionId, struct nslx__clientConnectResponse &r) override
    {
        std::shared_ptr<DemoStore> demo;
        {
            std::lock_guard<std::mutex> lock(mOwner.mMutex);
            demo = mOwner.mDemo;
        }
        if (!demo && mOwner.mRefuseConnect)
            return soap_senderfault("Connection refused", nullptr);
        if (demo && (sessionId == 0 || sessionId != demo->SessionId()))
            return soap_senderfault("Unknown session", nullptr);
        r.sessionId = sessionId;
        Keep(kPushChannel);
        mKeepSession = sessionId;
        return SOAP_OK;
    }

    enum Kept { kNone, kPushChannel, kEngine };

    // Forgets what the last connection left: headers, attachments, compression.
    void BeginConnection()
    {
        mHeaders.clear();
        mSaved.clear();
        mSavedTypes.clear();
        mAcceptsDeflate = false;
        mKeep = kNone;
        mKeepSession = 0;
        mHeld = false;
        mServed = 0;
        tAskedKeepAlive = false;
        omode |= SOAP_ENC_ZLIB;     // taken away for a client that does not ask for it
        omode |= SOAP_IO_KEEPALIVE; // taken away when the last connection was handed over
    }

    // The connection kept by clientConnect or an engine registration, or -1; the
    // service lets go of it.
    int TakeKeptSocket(int *sessionId, Kept *kind, bool *held)
    {
        omode &= ~SOAP_IO_KEEPALIVE;
        *kind = mKeep;
        *held = mHeld;
        mKeep = kNone;
        mHeld = false;
        if (*kind == kNone || !soap_valid_socket(socket))
            return -1;
        *sessionId = mKeepSession;
        int fd = socket;
        socket = SOAP_INVALID_SOCKET;
        return fd;
    }

    int ExecCommand(ovs__CRequest *command, struct nslx__ExecCommandResponse &r) override
    {
        ++mServed;
        StandinRequest record;
        if (command)
            record.request = std::make_unique<ovs__CRequest>(*command);
        if (header) {
            record.hadHeader = true;
            record.sessionId = header->h__sessionid;
            record.compressedResponse = header->h__compresedResponse;
            record.userId = header->h__userId;
        }
        record.httpHeaders = std::move(mHeaders);
        record.savedFiles = std::move(mSaved);
        const std::vector<std::string> savedTypes = std::move(mSavedTypes);
        mHeaders.clear();
        mSaved.clear();
        mSavedTypes.clear();

        StandinAnswer answer;
        bool found = false;
        std::shared_ptr<DemoStore> demo;
        const unsigned headerSession = record.sessionId;
        const std::vector<std::string> received = record.savedFiles;
        {
            std::lock_guard<std::mutex> lock(mOwner.mMutex);
            int id = command ? command->mCommandType : 0;
            auto it = mOwner.mAnswers.find(id);
            if (it != mOwner.mAnswers.end()) {
                answer = std::move(it->second);
                mOwner.mAnswers.erase(it);
                found = true;
            }
            demo = mOwner.mDemo;
            // The record folder lists every received command id, one per line.
            std::ofstream((boost::filesystem::path(mOwner.mFolder) / "commands.txt").string(), std::ios::app)
                << id << '\n';
            // ... and every request with its parameters, one JSON line each.
            if (command)
                std::ofstream((boost::filesystem::path(mOwner.mFolder) / "requests.jsonl").string(), std::ios::app)
                    << RequestJsonLine(*command) << '\n';
            // ... and every attachment: command id, the file it was saved as, its type.
            if (!record.savedFiles.empty()) {
                std::ofstream list((boost::filesystem::path(mOwner.mFolder) / "attachments.txt").string(),
                                   std::ios::app);
                for (size_t i = 0; i < record.savedFiles.size(); ++i)
                    list << id << ' ' << boost::filesystem::path(record.savedFiles[i]).filename().string() << ' '
                         << (i < savedTypes.size() && !savedTypes[i].empty() ? savedTypes[i] : "-") << '\n';
            }
            if (command && (id == 50 || id == 180))
                RecordEiContents(*command, id == 50 ? 10 : 1);
            mOwner.mRequests.push_back(std::move(record));
            while (mOwner.mRequests.size() > kKeptRequests)
                mOwner.mRequests.pop_front();
        }
        if (found && answer.faultVersion) {
            soap_set_version(this, answer.faultVersion);
            return soap_senderfault(answer.faultString.c_str(),
                                    answer.faultDetail.empty() ? nullptr : answer.faultDetail.c_str());
        }
        auto *data = soap_new_ovs__CResponseData(this, -1);
        data->mCommandType = command ? command->mCommandType : 0;
        if (!found && demo && command) {
            demo->Answer(*command, headerSession, received, *data, this, [this](const std::string &path) {
                return static_cast<xsd__anyType *>(MakeFile(path));
            });
        } else if (found) {
            if (answer.fill)
                answer.fill(*data);
            if (answer.fillWithFiles)
                answer.fillWithFiles(*data, [this](const std::string &path) {
                    return static_cast<xsd__anyType *>(MakeFile(path));
                });
            if (answer.errorCode)
                data->SetError(answer.errorCode, answer.errorText);
            for (auto &[code, text] : answer.info)
                data->AddInfo(code, text);
            if (!answer.files.empty()) {
                if (!data->mData)
                    data->mData = soap_new_ovs__array(this, -1);
                for (const auto &path : answer.files)
                    data->mData->Append(MakeFile(path));
            }
        }
        // A client engine's registration keeps its connection for engine requests.
        if (command && command->mCommandType == 102 && command->mParams && command->mParams->__size > 0 &&
            command->mParams->GetIntAt(0) == 1 && !data->mError) {
            Keep(kEngine);
            if (mOwner.mHoldRegistration.exchange(false)) {
                int on = 1;
                ::setsockopt(socket, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
                mHeld = true;
            }
        }
        TernSoapWriteAsTree(this, {data->mData, data->mUpdateGroup, data->mError, data->mWarnings, data->mInfo,
                                   data->mStatus});
        r.data = data;
        return SOAP_OK;
    }

  private:
    void Configure()
    {
        soap_imode(this, SOAP_IO_CHUNK | SOAP_IO_KEEPALIVE);
        soap_omode(this, SOAP_IO_CHUNK | SOAP_IO_KEEPALIVE | SOAP_ENC_ZLIB);
        TernSoapSetIdentity(this);
        socket_flags = MSG_NOSIGNAL; // a client that hung up fails the answer, raises no signal
        fprepareinitsend = PrepareSend;
        user = this;
        // A deflated request is inflated on its way in (without the reader, out of
        // memory, the runtime's inflate reads it); the recorder sits above the reader
        // and sees the headers as sent.
        static_cast<void>(TernDeflatedBodyReader::Install(this));
        mNextParseHeader = fparsehdr;
        fparsehdr = ParseHeader;
        fdimewriteopen = WriteOpen;
        fdimewrite = Write;
        fdimewriteclose = WriteClose;
        fdimereadopen = ReadOpen;
        fdimeread = Read;
        fdimereadclose = ReadClose;
        fhead = PlainEmptyAnswer;
        fopt = PlainEmptyAnswer;
        fget = FormulaGet;
        fserveloop = AfterRequest;
        sndbuf = 0; // socket buffers sized by the kernel, as the client's
        rcvbuf = 0;
    }

    // Each EI record of the request's list at `slot` with a content (field 13) is
    // written to the record folder as ei-<id>.xml, replacing an earlier one.
    void RecordEiContents(const ovs__CRequest &command, size_t slot)
    {
        ovs__array *list = command.mParams ? command.mParams->GetArrayAt(slot) : nullptr;
        for (int i = 0; list && i < list->__size; ++i) {
            ovs__array *ei = list->GetArrayAt(static_cast<size_t>(i));
            int count = 0;
            const unsigned char *bytes = ei ? ei->GetBinaryAt(13, count) : nullptr;
            if (!bytes || ei->GetIntAt(0) <= 0)
                continue;
            const std::string name = "ei-" + std::to_string(ei->GetIntAt(0)) + ".xml";
            std::ofstream((boost::filesystem::path(mOwner.mFolder) / name).string(), std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char *>(bytes), count);
        }
    }

    void Keep(Kept kind)
    {
        omode |= SOAP_IO_KEEPALIVE;
        keep_alive = 1;
        mKeep = kind;
    }

    // An attachment item that streams the file at `path`.
    ovs__attachedDataFile *MakeFile(const std::string &path)
    {
        auto *file = soap_new_ovs__attachedDataFile(this, -1);
        auto *handle = new DimeFile{nullptr, path, std::string(), nullptr, {}};
        file->SetDataType("File");
        file->SetDataHandle(handle);
        file->SetName(boost::filesystem::path(path).filename().wstring());
        file->SetDataSize(static_cast<int>(boost::filesystem::file_size(path)));
        return file;
    }

    static Service &Self(struct soap *s) { return *static_cast<Service *>(s->user); }

    // Ends the serving loop once the push channel was accepted, or when the client did
    // not ask to keep the connection.
    static int AfterRequest(struct soap *s)
    {
        if (Self(s).mKeep != kNone || !tAskedKeepAlive)
            s->keep_alive = 0;
        tAskedKeepAlive = false;
        return SOAP_OK;
    }

    static int ParseHeader(struct soap *s, const char *key, const char *value)
    {
        // A request on a connection that served one before, while the owner is to hang
        // up on the next such: the connection closes unanswered, the request unread.
        if (Self(s).mServed > 0 && Self(s).mOwner.mHangUpNext.exchange(false)) {
            ::shutdown(s->socket, SHUT_RDWR);
            return SOAP_EOF;
        }
        if (Lower(key) == "connection" && value && Lower(value) == "keep-alive")
            tAskedKeepAlive = true;
        if (Lower(key) == "accept-encoding" && value && std::strstr(value, "deflate"))
            Self(s).mAcceptsDeflate = true;
        Self(s).mHeaders[Lower(key)] = value ? value : "";
        return Self(s).mNextParseHeader(s, key, value);
    }

    // GET: the formula-rendering service (FormulaService.h); the answer goes uncompressed.
    static int FormulaGet(struct soap *s)
    {
        const FormulaAnswer answer = AnswerFormula(s->path, Self(s).mOwner.mFolder, Self(s).mOwner.mFormulaMutex);
        if (!tAskedKeepAlive)
            s->keep_alive = 0;
        tAskedKeepAlive = false;
        s->omode &= ~SOAP_ENC_ZLIB;
        s->mode &= ~SOAP_ENC_ZLIB;
        s->zlib_out = SOAP_ZLIB_NONE;
        if (answer.status != 200)
            return soap_send_empty_response(s, answer.status);
        s->http_content = answer.contentType.c_str();
        if (soap_response(s, SOAP_FILE) || soap_send_raw(s, answer.body.data(), answer.body.size()) ||
            soap_end_send(s))
            return soap_closesock(s);
        return SOAP_STOP;
    }

    // Answers compressed (deflate) only a client that asked for it.
    static int PrepareSend(struct soap *s)
    {
        auto &self = Self(s);
        if (self.mAcceptsDeflate) {
            s->zlib_out = SOAP_ZLIB_DEFLATE;
            TernSoapSetDeflateLevel(s); // attachments go uncompressed inside the deflate stream
        } else {
            s->omode &= ~SOAP_ENC_ZLIB;
            s->mode &= ~SOAP_ENC_ZLIB;
            s->zlib_out = SOAP_ZLIB_NONE;
        }
        self.mAcceptsDeflate = false;
        return SOAP_OK;
    }

    static void *WriteOpen(struct soap *s, const char *, const char *type, const char *options)
    {
        auto &self = Self(s);
        const std::string name = OptionName(options);
        std::string path = (boost::filesystem::path(self.mOwner.mFolder) / name).string();
        // Attachments of one request that share a name are kept apart as NAME-2, NAME-3...
        for (int copy = 2; std::find(self.mSaved.begin(), self.mSaved.end(), path) != self.mSaved.end(); ++copy)
            path = (boost::filesystem::path(self.mOwner.mFolder) / (name + "-" + std::to_string(copy))).string();
        // Connections that send a file of the same name at once each write their own.
        std::string part = path + ".part" + std::to_string(++gPartCounter);
        FILE *fp = std::fopen(part.c_str(), "wb");
        if (!fp) {
            s->error = SOAP_EOF;
            return nullptr;
        }
        self.mSaved.push_back(path);
        // The type names what the file is; kept on one line of the record's list.
        std::string kind = type ? type : "";
        kind.erase(std::remove_if(kind.begin(), kind.end(), [](unsigned char c) { return c <= ' ' || c >= 0x7F; }),
                   kind.end());
        self.mSavedTypes.push_back(kind);
        auto *file = new DimeFile{fp, path, part, nullptr, {}};
        UseLargeBuffer(*file);
        return file;
    }

    static int Write(struct soap *, void *handle, const char *buf, size_t len)
    {
        auto *f = static_cast<DimeFile *>(handle);
        return std::fwrite(buf, 1, len, f->fp) == len ? SOAP_OK : SOAP_EOF;
    }

    static void WriteClose(struct soap *, void *handle)
    {
        auto *f = static_cast<DimeFile *>(handle);
        const bool written = std::fclose(f->fp) == 0;
        if (!written || std::rename(f->part.c_str(), f->path.c_str()) != 0)
            std::remove(f->part.c_str());
        delete f;
    }

    static void *ReadOpen(struct soap *s, void *handle, const char *, const char *, const char *)
    {
        auto *f = static_cast<DimeFile *>(handle);
        f->fp = std::fopen(f->path.c_str(), "rb");
        if (!f->fp) {
            ::soap_sender_fault(s, "Read error", f->path.c_str());
            delete f;
            return nullptr;
        }
        UseLargeBuffer(*f);
        return f;
    }

    static size_t Read(struct soap *s, void *handle, char *buf, size_t len)
    {
        auto *f = static_cast<DimeFile *>(handle);
        return f->framing.Read(s, buf, len, [f](char *to, size_t n) { return std::fread(to, 1, n, f->fp); });
    }

    static void ReadClose(struct soap *s, void *handle)
    {
        auto *f = static_cast<DimeFile *>(handle);
        f->framing.End(s);
        if (f->fp)
            std::fclose(f->fp);
        delete f;
    }

    EditorialStandin &mOwner;
    int (*mNextParseHeader)(struct soap *, const char *, const char *) = nullptr; // below the recorder
    std::map<std::string, std::string> mHeaders;
    std::vector<std::string> mSaved;
    std::vector<std::string> mSavedTypes; // the DIME type of each saved attachment
    bool mAcceptsDeflate = false;
    Kept mKeep = kNone;
    int mKeepSession = 0;
    bool mHeld = false; // the kept engine connection is corked
    int mServed = 0;    // requests answered on this connection
};

EditorialStandin::EditorialStandin(std::string recordFolder) : mFolder(std::move(recordFolder))
{
    boost::system::error_code ec;
    if (!boost::filesystem::is_directory(mFolder, ec))
        boost::filesystem::create_directories(mFolder, ec);
}

EditorialStandin::~EditorialStandin() { Stop(); }

int EditorialStandin::Start(int port)
{
    mListener = std::make_unique<Service>(*this);
    mListener->bind_flags = SO_REUSEADDR;
    mListener->accept_timeout = -200000; // 200 ms, to look at the stop flag
    if (!soap_valid_socket(mListener->bind("127.0.0.1", port, 64)))
        return -1;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    getsockname(mListener->master, reinterpret_cast<sockaddr *>(&addr), &len);
    mPort = ntohs(addr.sin_port);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mDemo)
            mDemo->SetOwnPort(mPort);
    }
    mStop = false;
    mConnections = std::make_unique<PeerConnections>(
        [this]() -> PeerConnections::Server {
            auto service = std::make_shared<Service>(*this);
            return [this, service](int socket) { Serve(*service, socket); };
        },
        mLimit);
    mThread = std::thread([this] { Loop(); });
    return mPort;
}

int EditorialStandin::OpenConnections() { return mConnections ? mConnections->Open() : 0; }

void EditorialStandin::CloseConnections()
{
    if (mConnections)
        mConnections->ShutdownOpen();
}

void EditorialStandin::Loop()
{
    while (!mStop) {
        const SOAP_SOCKET fd = mListener->accept();
        if (!soap_valid_socket(fd)) {
            if (mListener->errnum != 0) // not the time-out: e.g. out of descriptors
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        mListener->socket = SOAP_INVALID_SOCKET; // the connection's service owns it
        ++mAccepted;
        (void)mConnections->Run(fd); // refused: closed at once
    }
}

// One connection, on a worker of its own, with the worker's service object.
void EditorialStandin::Serve(Service &service, int fd)
{
    service.BeginConnection();
    service.socket = fd;
    service.recv_timeout = mTimeout;
    service.send_timeout = mTimeout;
    service.keep_alive = ((service.imode | service.omode) & SOAP_IO_KEEPALIVE) != 0;
    const int served = service.serve();
    int session = 0;
    Service::Kept kind = Service::kNone;
    bool held = false;
    const int kept = service.TakeKeptSocket(&session, &kind, &held);
    if (kept >= 0 && kind == Service::kPushChannel)
        KeepClient(kept, session);
    else if (kept >= 0)
        KeepEngine(kept, held);
    service.destroy();
    service.soap_force_close_socket();
    if (served != SOAP_OK)
        service.Renew();
}

void EditorialStandin::KeepClient(int fd, int sessionId)
{
    {
        std::lock_guard<std::mutex> lock(mPushMutex);
        if (mPushFd >= 0)
            ::close(mPushFd);
        mPushFd = fd;
        mClientSession = sessionId;
        ++mConnects;
    }
    mPushCond.notify_all();
}

void EditorialStandin::KeepEngine(int fd, bool held)
{
    {
        std::lock_guard<std::mutex> lock(mPushMutex);
        if (mEngineFd >= 0)
            ::close(mEngineFd);
        mEngineFd = fd;
        mEngineHeld = held;
        ++mEngineConnects;
    }
    mPushCond.notify_all();
}

bool EditorialStandin::WaitForClientEngine(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mPushMutex);
    return mPushCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return mEngineConnects >= count; });
}

bool EditorialStandin::WaitForClient(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mPushMutex);
    return mPushCond.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return mConnects >= count; });
}

template <class Proxy, class Call> int EditorialStandin::Push(int &fd, int timeout, Call call)
{
    std::lock_guard<std::mutex> lock(mPushMutex);
    if (fd < 0)
        return SOAP_EOF;
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &len) != 0)
        return SOAP_EOF;
    const int port = ntohs(peer.sin_port);
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(port);
    Proxy proxy(SOAP_IO_KEEPALIVE | SOAP_IO_CHUNK | SOAP_C_UTFSTRING, SOAP_IO_KEEPALIVE | SOAP_IO_CHUNK | SOAP_C_UTFSTRING);
    // The call goes out on the kept connection, not on a new one.
    proxy.socket = fd;
    proxy.keep_alive = 1;
    std::snprintf(proxy.host, sizeof proxy.host, "127.0.0.1");
    proxy.port = port;
    proxy.recv_timeout = timeout;
    proxy.send_timeout = timeout;
    proxy.socket_flags = MSG_NOSIGNAL; // a closed connection is an error, not a signal
    int rc = call(proxy, endpoint.c_str());
    if (!soap_valid_socket(proxy.socket) || proxy.socket != fd) {
        // The client closed the connection (or the runtime opened another one).
        if (soap_valid_socket(proxy.socket) && proxy.socket != fd)
            ::close(proxy.socket);
        ::close(fd);
        fd = -1;
    }
    proxy.socket = SOAP_INVALID_SOCKET; // the stand-in owns the descriptor
    proxy.destroy();
    return rc;
}

int EditorialStandin::PushTestConnection(int *value)
{
    return Push<LxSSvrProxy>(mPushFd, 5, [value](LxSSvrProxy &proxy, const char *endpoint) {
        nslx__testConnectionResponse r{};
        int rc = proxy.testConnection(endpoint, nullptr, r);
        if (rc == SOAP_OK && value)
            *value = r.value;
        return rc;
    });
}

int EditorialStandin::PushCheckin(int documentId)
{
    return Push<LxSSvrProxy>(mPushFd, 5, [documentId](LxSSvrProxy &proxy, const char *endpoint) {
        nslx__messageCheckinResponse r{};
        return proxy.messageCheckin(endpoint, nullptr, documentId, &r);
    });
}

std::vector<EditorialStandin::Published> EditorialStandin::PublishNextVersions()
{
    std::shared_ptr<DemoStore> demo;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        demo = mDemo;
    }
    std::vector<Published> published;
    if (!demo)
        return published;
    for (const auto &[documentId, version] : demo->PublishNextVersions()) {
        Published one;
        one.documentId = documentId;
        one.version = version;
        one.answered = PushCheckin(documentId) == SOAP_OK ? 1 : 0;
        published.push_back(one);
    }
    return published;
}

int EditorialStandin::PushKillUser(int userId)
{
    return Push<LxSSvrProxy>(mPushFd, 5, [userId](LxSSvrProxy &proxy, const char *endpoint) {
        nslx__notifyKillUserResponse r{};
        return proxy.notifyKillUser(endpoint, nullptr, userId, &r);
    });
}

int EditorialStandin::PushEngineCommand(int commandType, const std::vector<int> &params, StandinEngineAnswer *answer)
{
    // A job may take a while on the engine's main thread.
    return Push<LxEngineProxy>(mEngineFd, 30, [&](LxEngineProxy &proxy, const char *endpoint) {
        ovs__CRequest request;
        request.mCommandType = commandType;
        if (!params.empty()) {
            request.mParams = new ovs__array(); // the request deletes it
            request.mParams->Resize(static_cast<int>(params.size()));
            for (size_t i = 0; i < params.size(); ++i)
                request.mParams->SetIntAt(i, params[i]);
        }
        ide__EngineExecCommandResponse r;
        int rc = proxy.send_EngineExecCommand(endpoint, nullptr, &request);
        if (mEngineHeld) { // the held registration answer leaves with this request
            int off = 0;
            ::setsockopt(mEngineFd, IPPROTO_TCP, TCP_CORK, &off, sizeof off);
            mEngineHeld = false;
        }
        if (rc == SOAP_OK)
            rc = proxy.recv_EngineExecCommand(r);
        if (rc == SOAP_OK && answer && r.data) {
            answer->hasData = true;
            answer->commandType = r.data->mCommandType;
            answer->runStatus = r.data->mRunStatus;
            if (r.data->mError) {
                answer->hasError = true;
                answer->errorCode = r.data->mError->GetIntAt(0);
                answer->errorText = r.data->mError->GetStringAt(1);
            }
        }
        return rc;
    });
}

void EditorialStandin::Drop(int &fd)
{
    std::lock_guard<std::mutex> lock(mPushMutex);
    if (fd < 0)
        return;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    fd = -1;
}

void EditorialStandin::DropClient() { Drop(mPushFd); }

void EditorialStandin::DropClientEngine() { Drop(mEngineFd); }

void EditorialStandin::ResetScript()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mAnswers.clear();
        mRequests.clear();
        mDemo.reset();
    }
    mRefuseConnect = false;
    mHoldRegistration = false;
    mHangUpNext = false;
    DropClient();
    DropClientEngine();
    std::lock_guard<std::mutex> lock(mPushMutex);
    mEngineHeld = false;
}

void EditorialStandin::Stop()
{
    if (!mThread.joinable())
        return;
    mStop = true;
    mThread.join();
    mConnections->CloseAll();
    mListener.reset();
    DropClient();
    DropClientEngine();
}

void EditorialStandin::Queue(int commandId, StandinAnswer answer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mAnswers.emplace(commandId, std::move(answer));
}

bool EditorialStandin::LoadDemo(const std::string &folder, std::string *error)
{
    auto store = std::make_shared<DemoStore>();
    try {
        if (!store->Load(folder, error))
            return false;
    } catch (const std::exception &e) { // a store that lacks a part or has a malformed value
        if (error)
            *error = e.what();
        return false;
    }
    store->SetOwnPort(mPort);
    std::lock_guard<std::mutex> lock(mMutex);
    mDemo = std::move(store);
    return true;
}

void EditorialStandin::StopDemo()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mDemo.reset();
}

DemoStore *EditorialStandin::Demo()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mDemo.get();
}

std::vector<StandinRequest> EditorialStandin::Requests()
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<StandinRequest> taken(std::make_move_iterator(mRequests.begin()),
                                      std::make_move_iterator(mRequests.end()));
    mRequests.clear();
    return taken;
}

} // namespace ternpeers

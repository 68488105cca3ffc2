#include "EditorialStandin.h"
#include "SoapTestUtil.h"
#include "TempHome.h"
#include "TernSoapHttp.h"
#include "soapLxSSvrProxy.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>

namespace fs = boost::filesystem;

namespace {

// Attachment handle passed through the runtime as a void pointer. For sending, fp stays null until
// ReadOpen; for receiving, WriteOpen opens the file at once. The close callbacks delete the
// handle, so it has to come from new.
struct ClientFile
{
    FILE *fp = nullptr;
    std::string path;
};

struct ClientState
{
    std::string folder;
    std::map<std::string, std::string> headers;
    std::vector<std::string> received;
};

// The runtime's own header parser. RecordHeader is a plain function with no place to keep it, so
// it sits in a global that the newest Client sets.
int (*gParse)(struct soap *, const char *, const char *) = nullptr;

int RecordHeader(struct soap *s, const char *key, const char *value)
{
    std::string k = key;
    for (auto &ch : k)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    static_cast<ClientState *>(s->user)->headers[k] = value ? value : "";
    // The runtime still has to see the header, or it would miss the length and encoding it needs
    // to read the body.
    return gParse(s, key, value);
}

void *ReadOpen(struct soap *, void *handle, const char *, const char *, const char *)
{
    auto *f = static_cast<ClientFile *>(handle);
    f->fp = std::fopen(f->path.c_str(), "rb");
    return f->fp ? f : nullptr;
}
size_t Read(struct soap *, void *handle, char *buf, size_t len)
{
    return std::fread(buf, 1, len, static_cast<ClientFile *>(handle)->fp);
}
void ReadClose(struct soap *, void *handle)
{
    auto *f = static_cast<ClientFile *>(handle);
    if (f->fp)
        std::fclose(f->fp);
    delete f;
}
void *WriteOpen(struct soap *s, const char *, const char *, const char *options)
{
    // The options carry a two-byte type, a two-byte length with the high byte first, and then the
    // text. Length bytes 0x01 0x02 give 258. The casts keep a byte of 0x80 or more from turning
    // negative.
    size_t n = (static_cast<unsigned char>(options[2]) << 8) | static_cast<unsigned char>(options[3]);
    std::string text(options + 4, n);
    auto *state = static_cast<ClientState *>(s->user);
    // The text up to the first colon is the name, or the whole text when there is none. filename
    // drops directories, so x/a.pdf:9 is stored as a.pdf in the client's folder.
    std::string path = state->folder + "/" + fs::path(text.substr(0, text.find(':'))).filename().string();
    state->received.push_back(path);
    return new ClientFile{std::fopen(path.c_str(), "wb"), path};
}
int Write(struct soap *, void *handle, const char *buf, size_t len)
{
    return std::fwrite(buf, 1, len, static_cast<ClientFile *>(handle)->fp) == len ? SOAP_OK : SOAP_EOF;
}
void WriteClose(struct soap *, void *handle)
{
    auto *f = static_cast<ClientFile *>(handle);
    std::fclose(f->fp);
    delete f;
}

std::string Sha256(const std::string &path)
{
    // sha256sum prints 64 hex digits before the file name, and those are kept.
    std::string out = terntest::RunCapture("sha256sum '" + path + "'");
    return out.substr(0, 64);
}

void MakeFile(const std::string &path, size_t size, unsigned seed)
{
    std::ofstream out(path, std::ios::binary);
    // The step of 131 repeats after 256 bytes, and i >> 9 shifts the pattern by one in the next
    // 512-byte block, so neighbouring blocks differ. With seed 1, byte 0 is 7 and byte 512 is 8.
    for (size_t i = 0; i < size; ++i)
        out.put(static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xFF));
}

struct Client
{
    LxSSvrProxy proxy{SOAP_IO_CHUNK, SOAP_IO_CHUNK | SOAP_ENC_ZLIB};
    ClientState state;
    std::string endpoint;
    explicit Client(int port, const std::string &folder)
    {
        state.folder = folder;
        endpoint = "http://127.0.0.1:" + std::to_string(port);
        // The proxy keeps the raw pointer, which is why endpoint is a member. Like the user
        // pointer it points into this object, so a Client must stay where it was built.
        proxy.soap_endpoint = endpoint.c_str();
        proxy.recv_timeout = 60; // a stuck peer fails the test instead of hanging it
        TernSoapSetIdentity(&proxy);
        TernSoapUseDeflate(&proxy);
        proxy.user = &state;
        // Saved before it is replaced; in the other order RecordHeader would call itself without
        // end.
        gParse = proxy.fparsehdr;
        proxy.fparsehdr = RecordHeader;
        proxy.fdimereadopen = ReadOpen;
        proxy.fdimeread = Read;
        proxy.fdimereadclose = ReadClose;
        proxy.fdimewriteopen = WriteOpen;
        proxy.fdimewrite = Write;
        proxy.fdimewriteclose = WriteClose;
    }
};

} // namespace

TEST(SoapLoopback, ExecCommandWithAttachmentsBothWays)
{
    terntest::TempHome home;
    std::string dir = home.Path().string();
    fs::create_directories(dir + "/up");
    fs::create_directories(dir + "/down");
    MakeFile(dir + "/up/page.indd", 5 * 1024 * 1024, 1);
    MakeFile(dir + "/a.pdf", 300000, 2);
    MakeFile(dir + "/b.xml", 1234, 3);

    ternpeers::EditorialStandin standin(dir + "/server");
    int port = standin.Start();
    ASSERT_GT(port, 0);
    ternpeers::StandinAnswer answer;
    // Puts one number in the data. The two files follow it, which gives the size of 3 and a.pdf at
    // index 1 checked below.
    answer.fill = [](ovs__CResponseData &d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        d.mData->SetIntAt(0, 99);
    };
    answer.info = {{5, L"note"}};
    answer.files = {dir + "/a.pdf", dir + "/b.xml"};
    standin.Queue(112, answer);

    Client client(port, dir + "/down");
    ovs__CRequest request;
    request.mCommandType = 112;
    request.mParams = new ovs__array();
    request.mParams->Resize(3);
    request.mParams->SetIntAt(0, 7);
    request.mParams->At(1) = new ovs__attachedDataFile();
    auto *file = static_cast<ovs__attachedDataFile *>(request.mParams->At(1));
    file->SetDataType("Document");
    // fp is null here because ReadOpen opens the file by its path when sending begins; ReadClose
    // deletes the handle.
    file->SetDataHandle(new ClientFile{nullptr, dir + "/up/page.indd"});
    file->SetName(L"page.indd");
    file->SetDataSize(static_cast<int>(fs::file_size(dir + "/up/page.indd")));
    request.mParams->FillEmpty();
    request.SetClientVersion("5.10.77");
    client.proxy.soap_header(4001, true, 17);

    nslx__ExecCommandResponse r;
    ASSERT_EQ(client.proxy.ExecCommand(&request, r), SOAP_OK) << client.proxy.error;
    ASSERT_NE(r.data, nullptr);
    EXPECT_EQ(r.data->mData->GetIntAt(0), 99);
    EXPECT_EQ(r.data->mData->__size, 3);
    EXPECT_EQ(r.data->mData->GetAttachedFileNameAt(1), L"a.pdf");
    EXPECT_EQ(r.data->mInfo->GetStringAt(1), L"note");
    EXPECT_EQ(client.state.headers["server"], "Tern Server");
    EXPECT_EQ(client.state.headers["content-encoding"], "deflate");

    ASSERT_EQ(client.state.received.size(), 2u);
    EXPECT_EQ(Sha256(client.state.received[0]), Sha256(dir + "/a.pdf"));
    EXPECT_EQ(Sha256(client.state.received[1]), Sha256(dir + "/b.xml"));

    auto requests = standin.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto &got = requests[0];
    EXPECT_TRUE(got.hadHeader);
    EXPECT_EQ(got.sessionId, 4001u);
    EXPECT_EQ(got.userId, 17u);
    EXPECT_EQ(got.httpHeaders.at("user-agent"), "Tern Client");
    EXPECT_EQ(got.httpHeaders.at("transfer-encoding"), "chunked");
    EXPECT_EQ(got.httpHeaders.at("content-encoding"), "deflate");
    EXPECT_EQ(got.request->mParams->GetIntAt(0), 7);
    EXPECT_TRUE(got.request->mParams->GetAt(2)->IsEmpty());
    EXPECT_EQ(got.request->mClientVersion->__item, L"5.10.77");
    ASSERT_EQ(got.savedFiles.size(), 1u);
    EXPECT_EQ(Sha256(got.savedFiles[0]), Sha256(dir + "/up/page.indd"));
}

TEST(SoapLoopback, FaultsReachTheCaller)
{
    terntest::TempHome home;
    ternpeers::EditorialStandin standin(home.Path().string() + "/server");
    int port = standin.Start();
    ASSERT_GT(port, 0);
    // SOAP 1.1 and 1.2 lay their faults out differently; the caller must get the same text from
    // both.
    for (int version : {1, 2}) {
        ternpeers::StandinAnswer answer;
        answer.faultVersion = version;
        answer.faultString = "Session expired";
        answer.faultDetail = "id 4001";
        standin.Queue(30, answer);
        Client client(port, home.Path().string());
        ovs__CRequest request;
        request.mCommandType = 30;
        nslx__ExecCommandResponse r;
        EXPECT_NE(client.proxy.ExecCommand(&request, r), SOAP_OK);
        EXPECT_EQ(r.data, nullptr);
        ASSERT_NE(client.proxy.soap_fault_string(), nullptr);
        EXPECT_STREQ(client.proxy.soap_fault_string(), "Session expired") << version;
        ASSERT_NE(client.proxy.soap_fault_detail(), nullptr);
        EXPECT_NE(std::string(client.proxy.soap_fault_detail()).find("id 4001"), std::string::npos);
    }
}

TEST(SoapLoopback, NoCompressionForAClientThatDoesNotAskForIt)
{
    terntest::TempHome home;
    ternpeers::EditorialStandin standin(home.Path().string() + "/server");
    int port = standin.Start();
    ASSERT_GT(port, 0);
    std::string http = soaptest::Post(
        port, soaptest::Envelope("<nslx:ExecCommand><command xsi:type=\"ovs:CRequest\"><mCommandType>3</mCommandType>"
                                 "</command></nslx:ExecCommand>"));
    // Cut at the blank line, so that text in the body cannot count as a header.
    std::string head = http.substr(0, http.find("\r\n\r\n"));
    EXPECT_NE(head.find("200 OK"), std::string::npos) << head;
    EXPECT_EQ(head.find("Content-Encoding"), std::string::npos) << head;
    // Readable XML in the raw answer shows that the body was not compressed. The number sent comes
    // back although no answer was queued.
    EXPECT_NE(http.find("<mCommandType xsi:type=\"xsd:int\">3</mCommandType>"), std::string::npos);
}

namespace {

// The runtime's send, with one byte of the first "TAMPER" it meets changed: inside a
// stored block of a deflated request, where only the stream's sum can tell.
int (*gSend)(struct soap *, const char *, size_t) = nullptr;
bool gTampered = false;

int TamperingSend(struct soap *s, const char *data, size_t n)
{
    std::string bytes(data, n);
    const size_t at = gTampered ? std::string::npos : bytes.find("TAMPER");
    if (at != std::string::npos) {
        // Flips the case bit, T (0x54) to t (0x74). The length stays the same, so the chunk
        // framing remains valid and the damage is in the content alone.
        bytes[at] ^= 0x20;
        gTampered = true;
    }
    return gSend(s, bytes.data(), n);
}

} // namespace

// A deflated request damaged on the way is refused and the caller told, never served
// as if whole; the stand-in serves the next one.
TEST(SoapLoopback, DamagedDeflatedRequestIsRefused)
{
    terntest::TempHome home;
    const std::string dir = home.Path().string();
    fs::create_directories(dir + "/down");
    {
        // The enclosing block closes the stream, so the file is complete before its size is read.
        std::ofstream out(dir + "/up.bin", std::ios::binary);
        // 300 records of 6 + 994 = 1000 bytes. The search misses a marker that straddles two
        // sends, and the many repeats make up for it.
        for (int i = 0; i < 300; ++i)
            out << "TAMPER" << std::string(994, static_cast<char>('a' + i % 26));
    }
    ternpeers::EditorialStandin standin(dir + "/server");
    const int port = standin.Start();
    ASSERT_GT(port, 0);
    for (const bool tamper : {true, false}) {
        SCOPED_TRACE(tamper ? "damaged" : "whole");
        Client client(port, dir + "/down");
        if (tamper) {
            gSend = client.proxy.fsend;
            gTampered = false;
            client.proxy.fsend = TamperingSend;
        }
        ovs__CRequest request;
        request.mCommandType = 277;
        request.mParams = new ovs__array();
        request.mParams->Resize(1);
        request.mParams->At(0) = new ovs__attachedDataFile();
        auto *file = static_cast<ovs__attachedDataFile *>(request.mParams->At(0));
        file->SetDataType("File");
        file->SetDataHandle(new ClientFile{nullptr, dir + "/up.bin"});
        file->SetName(L"up.bin");
        file->SetDataSize(static_cast<int>(fs::file_size(dir + "/up.bin")));
        nslx__ExecCommandResponse r;
        const int result = client.proxy.ExecCommand(&request, r);
        const auto requests = standin.Requests();
        if (tamper) {
            EXPECT_TRUE(gTampered);
            EXPECT_NE(result, SOAP_OK);
            EXPECT_TRUE(requests.empty());
        } else {
            EXPECT_EQ(result, SOAP_OK) << client.proxy.error;
            ASSERT_EQ(requests.size(), 1u);
            ASSERT_EQ(requests[0].savedFiles.size(), 1u);
            EXPECT_EQ(Sha256(requests[0].savedFiles[0]), Sha256(dir + "/up.bin"));
        }
    }
}

/*
 * Shared helpers for the SOAP tests. Ctx wraps a soap context and runs its calls on string
 * streams, so records can be parsed and written without a socket; Envelope builds the text to
 * read, and Canonical and WellFormed pass text to xmllint. Post sends a request over a loopback
 * connection, and RunOnStack runs a function with a chosen stack size.
 */
#include "SoapTestUtil.h"
#include "TempHome.h"
#include "Loopback.h"

#include <boost/filesystem.hpp>
#include <fstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace soaptest {

Ctx::Ctx(soap_mode mode)
{
    s = soap_new1(mode);
    soap_set_namespaces(s, namespaces);
}

Ctx::~Ctx()
{
    // The order matters: C++ objects go first, then the remaining managed data, and the context
    // itself last. Pointers obtained from this context are dead afterwards.
    soap_destroy(s);
    soap_end(s);
    soap_free(s);
}

bool Ctx::BeginRead(const std::string &xml)
{
    in.str(xml);
    // Clears the end-of-file state left by an earlier read; str() alone would leave the stream
    // failing.
    in.clear();
    s->is = &in;
    // Stops at the first failing step. On success the parser stands at the first child of the
    // body, ready for the caller's element.
    return soap_begin_recv(s) == SOAP_OK && soap_envelope_begin_in(s) == SOAP_OK && soap_recv_header(s) == SOAP_OK &&
           soap_body_begin_in(s) == SOAP_OK;
}

bool Ctx::EndRead()
{
    bool ok = soap_body_end_in(s) == SOAP_OK && soap_envelope_end_in(s) == SOAP_OK && soap_end_recv(s) == SOAP_OK;
    // Detached even after a failure, so the context does not keep reading from this stream.
    s->is = nullptr;
    return ok;
}

bool Ctx::BeginWrite()
{
    out.str("");
    s->os = &out;
    // Output is SOAP 1.2 even if the same context has just read a 1.1 envelope.
    soap_set_version(s, 2);
    s->encodingStyle = "";
    return soap_begin_send(s) == SOAP_OK && soap_envelope_begin_out(s) == SOAP_OK && soap_putheader(s) == SOAP_OK &&
           soap_body_begin_out(s) == SOAP_OK;
}

std::string Ctx::EndWrite()
{
    // Closes the elements in the reverse order of BeginWrite.
    soap_body_end_out(s);
    soap_envelope_end_out(s);
    soap_end_send(s);
    s->os = nullptr;
    return out.str();
}

std::string Envelope(const std::string &body, const std::string &header, bool soap11)
{
    std::string env = soap11 ? "http://schemas.xmlsoap.org/soap/envelope/" : "http://www.w3.org/2003/05/soap-envelope";
    std::string enc = soap11 ? "http://schemas.xmlsoap.org/soap/encoding/" : "http://www.w3.org/2003/05/soap-encoding";
    // Declares the prefixes that test bodies use. Header and body are pasted in unescaped, so
    // callers must pass ready XML.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + env +
                      "\" xmlns:SOAP-ENC=\"" + enc +
                      "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                      " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                      " xmlns:ovs=\"http://tempuri.org/ovs.xsd\" xmlns:h=\"http://tempuri.org/h.xsd\""
                      " xmlns:nslx=\"urn:larkspur\" xmlns:mlx=\"urn:larkspur-mini\" xmlns:clx=\"urn:larkspur-client\""
                      " xmlns:ide=\"urn:larkspur-engine\" xmlns:terne=\"urn:terneditor\">";
    if (!header.empty())
        xml += "<SOAP-ENV:Header>" + header + "</SOAP-ENV:Header>";
    xml += "<SOAP-ENV:Body>" + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return xml;
}

namespace {
std::string RunXmllint(const std::string &options, const std::string &xml, int *status)
{
    terntest::TempHome home;
    auto file = home.Path() / "in.xml";
    {
        // The inner scope closes the file, and so flushes it, before xmllint opens it.
        std::ofstream out(file.string(), std::ios::binary);
        out << xml;
    }
    // Error output is captured too, so for XML that cannot be parsed Canonical returns xmllint's
    // messages.
    return terntest::RunCapture("xmllint " + options + " '" + file.string() + "' 2>&1", status);
}
} // namespace

std::string Canonical(const std::string &xml)
{
    int status = 0;
    return RunXmllint("--noblanks --c14n", xml, &status);
}

bool WellFormed(const std::string &xml)
{
    // Starts as a failure, so only a reported status of 0 counts as well formed.
    int status = 1;
    RunXmllint("--noout", xml, &status);
    return status == 0;
}

std::string ReadFixture(const std::string &name)
{
    // A fixture that cannot be opened yields an empty string, not an error.
    std::ifstream in(std::string(TERN_FIXTURES_DIR) + "/soap/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Posts a raw envelope and returns the whole HTTP answer.
std::string Post(int port, const std::string &body, const char *contentType)
{
    const int fd = terntest::ConnectLoopback(port, 10);
    if (fd < 0)
        return std::string();
    // Connection: close asks the server to hang up after answering, which ends the read loop
    // below; otherwise it would last until the 10-second read limit.
    std::string req = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + std::string(contentType) +
                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    ::send(fd, req.data(), req.size(), 0);
    std::string answer;
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        answer.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return answer;
}

std::string BodyOf(const std::string &http)
{
    size_t at = http.find("\r\n\r\n");
    // Skips the four characters of the blank line; an answer without one has no body.
    return at == std::string::npos ? std::string() : http.substr(at + 4);
}

// Blocks until fn has finished on a new thread with a stack of the given size. An exception must
// not leave fn, because it would escape the thread and end the program.
void RunOnStack(size_t bytes, const std::function<void()> &fn)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    pthread_t thread;
    auto run = [](void *arg) -> void * {
        (*static_cast<const std::function<void()> *>(arg))();
        return nullptr;
    };
    // Passes the address of fn without copying it, which works because the join below keeps the
    // caller's object alive. The const_cast only fits the void pointer; the thread casts back to
    // const.
    const int started = pthread_create(&thread, &attr, run, const_cast<std::function<void()> *>(&fn));
    pthread_attr_destroy(&attr);
    // Checked before the join, since thread has no usable value if creation failed.
    if (started != 0)
        throw std::runtime_error("no thread");
    pthread_join(thread, nullptr);
}

} // namespace soaptest

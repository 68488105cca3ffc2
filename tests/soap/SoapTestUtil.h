#pragma once
#include "soapH.h"

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>

namespace soaptest {

// A context on strings: Read parses a whole envelope, Write produces one.
struct Ctx
{
    struct soap *s;
    std::istringstream in;
    std::ostringstream out;
    explicit Ctx(soap_mode mode = SOAP_IO_DEFAULT);
    ~Ctx();
    // Opens the envelope and the body of `xml`; the caller reads the body element.
    bool BeginRead(const std::string &xml);
    bool EndRead();
    // Opens an envelope for writing (SOAP 1.2, encoded); the caller writes the body element.
    bool BeginWrite();
    std::string EndWrite();
};

std::string Envelope(const std::string &body, const std::string &header = "", bool soap11 = false);
// Exclusive of whitespace between elements: canonical form of an XML text.
std::string Canonical(const std::string &xml);
bool WellFormed(const std::string &xml);
std::string ReadFixture(const std::string &name);
// Posts a body to 127.0.0.1:port over a fresh connection; returns the whole HTTP answer.
std::string Post(int port, const std::string &body, const char *contentType = "application/soap+xml; charset=utf-8");
std::string BodyOf(const std::string &http);
// Runs `fn` on a thread of its own with a stack of `bytes`, and waits for it.
void RunOnStack(size_t bytes, const std::function<void()> &fn);

} // namespace soaptest

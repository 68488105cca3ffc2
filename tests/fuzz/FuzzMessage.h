// One SOAP message's worth of fuzz input: the bytes as they come off the wire, read up to
// the body and handed to `read`, then the message's end read and the context freed.
#pragma once

#include "soapH.h"

#include <sstream>
#include <string>

template <typename Read>
void ReadFuzzMessage(const std::string &bytes, soap_mode mode, Read read)
{
    struct soap *s = soap_new1(mode);
    soap_set_namespaces(s, namespaces);
    std::istringstream in(bytes);
    s->is = &in;
    if (soap_begin_recv(s) == SOAP_OK && soap_envelope_begin_in(s) == SOAP_OK && soap_recv_header(s) == SOAP_OK &&
        soap_body_begin_in(s) == SOAP_OK) {
        if (soap_recv_fault(s, 1) == SOAP_OK)
            read(s);
        soap_body_end_in(s);
        soap_envelope_end_in(s);
        soap_end_recv(s);
    }
    s->is = nullptr;
    soap_destroy(s);
    soap_end(s);
    soap_free(s);
}

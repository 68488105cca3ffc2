// Hand-written serializers of xsd:string (std::wstring). The runtime's own wide-string
// reader collects the characters four bytes each in small blocks, copies them into one
// buffer and the generated code copies that into the string: three wide copies of a
// large text at once. Here the text is read as UTF-8 (one byte a character for the
// common case) and decoded once into a string sized for it, so that a large string
// costs its wide characters plus about twice its UTF-8 bytes while it is read. What is
// read is the same: the runtime decodes entities, character references and CDATA, and
// keeps markup inside the text as text, exactly as for the wide reader.
#include "soapH.h"

#include <cstring>

namespace {

// The code points of the UTF-8 `text` into `out`, sized once. A lead byte takes the
// continuation bytes that follow it (up to five, as the runtime reads them); a byte
// that is neither is taken as it is.
void DecodeUtf8(const char *text, size_t bytes, std::wstring &out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    size_t count = 0;
    for (size_t i = 0; i < bytes; ++i)
        count += (p[i] & 0xC0) != 0x80;
    out.resize(count);
    size_t o = 0;
    for (size_t i = 0; i < bytes && o < count;) {
        unsigned long c = p[i++];
        if (c >= 0xC0) {
            int more = c >= 0xFC ? 5 : c >= 0xF8 ? 4 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            c &= 0x3Fu >> more;
            while (more-- > 0 && i < bytes && (p[i] & 0xC0) == 0x80)
                c = (c << 6) | (p[i++] & 0x3Fu);
        }
        out[o++] = static_cast<wchar_t>(c & 0x7FFFFFFF);
    }
    out.resize(o);
}

// The text content of the current element into `out`; false on the runtime's error.
bool ReadText(struct soap *soap, std::wstring &out)
{
    const soap_mode mode = soap->mode;
    soap->mode |= SOAP_C_UTFSTRING; // keep the bytes as UTF-8, whatever the context's mode
    char *text = soap_string_in(soap, 1, 0, -1, nullptr);
    soap->mode = mode;
    if (!text)
        return false;
    try {
        DecodeUtf8(text, std::strlen(text), out);
    } catch (const std::bad_alloc &) {
        soap_dealloc(soap, text);
        soap->error = SOAP_EOM;
        return false;
    }
    soap_dealloc(soap, text); // the UTF-8 copy is not kept until the message ends
    return true;
}

} // namespace

int soap_out_xsd__string(struct soap *soap, const char *tag, int id, const std::wstring *s, const char *type)
{
    if (s->empty())
        return (soap->mode & SOAP_C_NILSTRING) ? soap_element_null(soap, tag, id, type)
                                                : soap_element_empty(soap, tag, id, type);
    if (soap_element_begin_out(soap, tag, soap_embedded_id(soap, id, s, SOAP_TYPE_xsd__string), type) ||
        soap_wstring_out(soap, s->c_str(), 0) || soap_element_end_out(soap, tag))
        return soap->error;
    return SOAP_OK;
}

std::wstring *soap_in_xsd__string(struct soap *soap, const char *tag, std::wstring *s, const char *)
{
    if (soap_element_begin_in(soap, tag, 1, nullptr))
        return nullptr;
    if (!s)
        s = soap_new_xsd__string(soap, -1);
    if (soap->null && s)
        s->erase();
    if (soap->body && *soap->href != '#') {
        s = static_cast<std::wstring *>(soap_id_enter(soap, soap->id, s, SOAP_TYPE_xsd__string, sizeof(std::wstring),
                                                      soap->type, soap->arrayType, soap_instantiate, soap_fbase));
        if (s && !ReadText(soap, *s))
            return nullptr;
    } else {
        s = static_cast<std::wstring *>(soap_id_forward(
            soap, soap->href,
            soap_id_enter(soap, soap->id, s, SOAP_TYPE_xsd__string, sizeof(std::wstring), soap->type,
                          soap->arrayType, soap_instantiate, soap_fbase),
            0, SOAP_TYPE_xsd__string, SOAP_TYPE_xsd__string, sizeof(std::wstring), 0, soap_finsert, nullptr));
    }
    if (soap->body && soap_element_end_in(soap, tag))
        return nullptr;
    return s;
}

/*
 * Turns a received request into one line of JSON text. The entry point writes the command number,
 * then hands each parameter to a recursive writer that picks a type prefix from the value's
 * runtime type. Scalars pass through one quoting routine, which escapes control characters, so a
 * line break inside a text cannot split the record. The output string is passed down by reference
 * and only appended to.
 */
#include "RequestLog.h"
#include "OvUTF8Conv.h"

#include <charconv>
#include <cstdio>

namespace ternpeers {

namespace {

constexpr int kLoginCommand = 58;
constexpr int kPasswordSlot = 3;

void AppendQuoted(std::string &out, const std::string &text)
{
    out += '"';
    // Unsigned matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and pass the c
    // < 0x20 test below.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

std::string Base64(const unsigned char *bytes, int count)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (int i = 0; i < count; i += 3) {
        // Missing bytes of the last group count as zero and their digits become '='. The single
        // byte 0x4D gives 0x4D0000, digits 19 and 16, hence "TQ==".
        const unsigned value = (unsigned(bytes[i]) << 16) | (i + 1 < count ? unsigned(bytes[i + 1]) << 8 : 0u) |
                               (i + 2 < count ? unsigned(bytes[i + 2]) : 0u);
        out += kDigits[(value >> 18) & 63];
        out += kDigits[(value >> 12) & 63];
        out += i + 1 < count ? kDigits[(value >> 6) & 63] : '=';
        out += i + 2 < count ? kDigits[value & 63] : '=';
    }
    return out;
}

void AppendValue(std::string &out, const xsd__anyType *value)
{
    if (auto *v = dynamic_cast<const xsd__int_ *>(value)) {
        AppendQuoted(out, "i:" + std::to_string(v->__item));
    } else if (auto *v = dynamic_cast<const xsd__boolean_ *>(value)) {
        AppendQuoted(out, v->__item ? "b:true" : "b:false");
    } else if (auto *v = dynamic_cast<const xsd__double_ *>(value)) {
        char text[64];
        // Shortest text that reads back as the same double, whatever the locale. It is not
        // null-terminated, so result.ptr marks the end.
        auto result = std::to_chars(text, text + sizeof text, v->__item);
        AppendQuoted(out, "d:" + std::string(text, result.ptr));
    } else if (auto *v = dynamic_cast<const xsd__string_ *>(value)) {
        AppendQuoted(out, "s:" + WideToUtf8(v->__item));
    } else if (auto *v = dynamic_cast<const xsd__cstring_ *>(value)) {
        AppendQuoted(out, "s:" + v->__item);
    } else if (auto *v = dynamic_cast<const xsd__base64Binary_ *>(value)) {
        AppendQuoted(out, "x:" + Base64(v->__item.__ptr, v->__item.__ptr ? v->__item.__size : 0));
    } else if (auto *list = dynamic_cast<const ovs__array *>(value)) {
        out += '[';
        for (int i = 0; i < list->__size; ++i) {
            if (i)
                out += ", ";
            AppendValue(out, list->__ptr[i]);
        }
        // Catch-all for the remaining types, so it must follow the specific casts. A null pointer
        // fails every cast and ends as null.
        out += ']';
    } else if (value && !dynamic_cast<const ovs__empty *>(value) && !dynamic_cast<const ovs__attachedDataFile *>(value)) {
        AppendQuoted(out, "s:" + WideToUtf8(value->ToString())); // dates and times
    } else {
        out += "null";
    }
}

} // namespace

std::string RequestJsonLine(const ovs__CRequest &request)
{
    std::string out = "{\"command\": " + std::to_string(request.mCommandType) + ", \"params\": [";
    const ovs__array *params = request.mParams;
    // Null params leave an empty array.
    for (int i = 0; params && i < params->__size; ++i) {
        if (i)
            out += ", ";
        if (request.mCommandType == kLoginCommand && i == kPasswordSlot)
            out += "null";
        else
            AppendValue(out, params->__ptr[i]);
    }
    return out + "]}";
}

} // namespace ternpeers

/*
 * Escapes control bytes on the way into a memory buffer, and reads numbers from attributes without
 * reporting failure. Both readers look up the attribute node first, so a null element, a missing
 * attribute and an unreadable value end alike in the caller's default.
 */
#include "OvXmlHelpers.h"
#include "OvUCSConv.h"

#include <xercesc/dom/DOMAttr.hpp>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <typeinfo>

void TernXercesMemBufFormatTarget::writeChars(const XMLByte* const toWrite, const XMLSize_t count,
                                              xercesc::XMLFormatter* const formatter)
{
    TernWriteEscapedControls(toWrite, count, [&](const XMLByte* bytes, XMLSize_t n) {
        // The base is named explicitly because a plain writeChars call would come back to this
        // override and recurse.
        MemBufFormatTarget::writeChars(bytes, n, formatter);
    });
}

double GetAttributeDouble(const xercesc::DOMElement* element, const XMLCh* name, double defaultValue)
{
    const xercesc::DOMAttr* attr = element ? element->getAttributeNode(name) : nullptr;
    if (!attr || !attr->getValue())
        return defaultValue;
    const OvUCSConv value(attr->getValue());
    try {
        return ParseDoubleInLocale(value.GetWChar(), "C");
    } catch (const std::bad_cast&) {
        // Only std::bad_cast turns into the default; another exception from the conversion reaches
        // the caller.
        return defaultValue;
    }
}

int GetAttributeInt(const xercesc::DOMElement* element, const XMLCh* name, int defaultValue)
{
    const xercesc::DOMAttr* attr = element ? element->getAttributeNode(name) : nullptr;
    if (!attr || !attr->getValue())
        return defaultValue;
    // The rules of XMLString::parseInt (XML white space trimmed, then a decimal
    // integer with an optional sign), but limited to the 32-bit range: with a
    // 64-bit long that function wraps larger values instead of refusing them.
    std::u16string value(attr->getValue());
    const auto isSpace = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!value.empty() && isSpace(value.back()))
        value.pop_back();
    size_t start = 0;
    while (start < value.size() && isSpace(value[start]))
        ++start;
    std::string digits;
    for (size_t i = start; i < value.size(); ++i) {
        const char16_t c = value[i];
        // A sign counts only as the first character after the white space: " -12 " gives -12,
        // while "1-2" and "+-5" give the default.
        const bool sign = i == start && (c == u'+' || c == u'-');
        if (!sign && (c < u'0' || c > u'9'))
            return defaultValue;
        digits.push_back(static_cast<char>(c));
    }
    if (digits.empty() || digits == "+" || digits == "-")
        return defaultValue;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good value. 2147483648 fits long long and is caught by the int limits instead.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(digits.c_str(), &end, 10);
    if (errno == ERANGE || *end || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(number);
}

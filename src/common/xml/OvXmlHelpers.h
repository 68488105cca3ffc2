#pragma once
#include "OvLocaleNumbers.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>

#include <string>
#include <string_view>

// A memory format target that writes every tab, line feed and carriage return as
// a character reference, so that they survive a later re-parse unchanged (also
// inside attribute values, where a parser would normalise them to spaces).
class TernXercesMemBufFormatTarget : public xercesc::MemBufFormatTarget {
public:
    using xercesc::MemBufFormatTarget::MemBufFormatTarget;
    ~TernXercesMemBufFormatTarget() override = default;

    void writeChars(const XMLByte* const toWrite, const XMLSize_t count,
                    xercesc::XMLFormatter* const formatter) override;
};

// Hands `data` to `write(bytes, count)` with every TAB, LF and CR byte replaced by its
// character reference ("&#x9;", "&#xA;", "&#xD;"): the runs between those bytes whole,
// each reference on its own.
template <class Write>
void TernWriteEscapedControls(const XMLByte* data, XMLSize_t count, Write&& write)
{
    XMLSize_t runStart = 0;
    for (XMLSize_t i = 0; i < count; ++i) {
        if (data[i] > 0x0D) // most bytes: no control byte is above CR
            continue;
        std::string_view reference;
        switch (data[i]) {
        case 0x09: reference = "&#x9;"; break;
        case 0x0A: reference = "&#xA;"; break;
        case 0x0D: reference = "&#xD;"; break;
        default: continue;
        }
        if (i > runStart)
            write(data + runStart, i - runStart);
        write(reinterpret_cast<const XMLByte*>(reference.data()), reference.size());
        runStart = i + 1;
    }
    if (count > runStart)
        write(data + runStart, count - runStart);
}

// The attribute's value as a number written in the "C" locale; the default when
// the attribute is missing or its value is not such a number.
double GetAttributeDouble(const xercesc::DOMElement* element, const XMLCh* name, double defaultValue);
int GetAttributeInt(const xercesc::DOMElement* element, const XMLCh* name, int defaultValue);

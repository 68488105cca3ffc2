#pragma once
#include "OvLocaleNumbers.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>

#include <string>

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

// The attribute's value as a number written in the "C" locale; the default when
// the attribute is missing or its value is not such a number.
double GetAttributeDouble(const xercesc::DOMElement* element, const XMLCh* name, double defaultValue);
int GetAttributeInt(const xercesc::DOMElement* element, const XMLCh* name, int defaultValue);

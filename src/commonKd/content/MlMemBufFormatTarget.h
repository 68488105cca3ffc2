// The memory byte target content.xml is serialised through: from the document element
// on, every TAB, LF and CR byte becomes a character reference, so that these characters
// survive a parser's end-of-line and attribute-value normalisation. What comes before
// the document element (the XML declaration and the line break after it) is kept as the
// serialiser writes it, so the document stays well-formed.
#pragma once

#include "OvXmlHelpers.h"

#include <xercesc/dom/DOMDocument.hpp>

#include <cstdint>
#include <vector>

// Where the prolog ends in the bytes a serialiser writes, fed in order: at the '<' that
// opens something other than a declaration, a processing instruction or a comment (the
// document element).
class TernPrologEnd {
public:
    // How many of the next `count` bytes still belong to the prolog.
    XMLSize_t Scan(const XMLByte* bytes, XMLSize_t count);

private:
    bool mInProlog = true;
    bool mAfterLess = false; // the last prolog byte was '<'
};

class MlMemBufFormatTarget : public TernXercesMemBufFormatTarget {
public:
    explicit MlMemBufFormatTarget(XMLSize_t initialCapacity = 1023,
                                  xercesc::MemoryManager* manager = xercesc::XMLPlatformUtils::fgMemoryManager);
    ~MlMemBufFormatTarget() override = default;

    void writeChars(const XMLByte* const toWrite, const XMLSize_t count,
                    xercesc::XMLFormatter* const formatter) override;

private:
    TernPrologEnd mProlog;
};

// Serialises `document` as UTF-8 with its XML declaration, not pretty-printed, into `bytes`;
// `escaped` writes what MlMemBufFormatTarget would (TAB, LF and CR of the document element
// as character references). An escaped document of elements, text and processing
// instructions is written directly (ContentXmlWriter), with the serialiser's bytes; other
// documents go through the serialiser, its output appended to the result as it comes.
// False, with `bytes` untouched, when the serialiser fails.
[[nodiscard]] bool TernSerializeDom(const xercesc::DOMDocument* document, bool escaped, std::vector<uint8_t>& bytes);

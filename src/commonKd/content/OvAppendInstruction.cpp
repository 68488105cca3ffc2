/*
 * Checks and appends the instructions that carry story markup. Data is validated first, then
 * offered to the sink, and a DOM node is made only when no sink takes it, so both routes receive
 * the same checked data.
 */
#include "content/OvAppendInstruction.h"

#include "OvUCSConv.h"
#include "TernLog/TernLog.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>

namespace {

bool IsXmlChar(wchar_t c)
{
    const auto u = static_cast<unsigned long>(c);
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD) ||
           (u >= 0x10000 && u <= 0x10FFFF);
}

} // namespace

bool OvIsInstructionData(const std::wstring& data)
{
    // This pair closes a processing instruction, and XML has no escape for it there, so the rest
    // of the data would be read as markup.
    if (data.find(L"?>") != std::wstring::npos) return false;
    for (wchar_t c : data)
        if (!IsXmlChar(c)) return false;
    return true;
}

bool OvAppendInstruction(xercesc::DOMDocument* document, xercesc::DOMNode* parent, const std::wstring& target,
                         const std::wstring& data, OvInstructionSink* sink)
{
    if (!document || !parent) return false;
    // Checked before the sink is asked, since a sink is promised valid data.
    if (!OvIsInstructionData(data)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << L"Processing instruction " << target << L" not written: its data cannot be carried in XML";
        return false;
    }
    if (sink && sink->AppendInstruction(parent, target, data)) return true;
    OvUCSConv xmlTarget(target), xmlData(data);
    parent->appendChild(document->createProcessingInstruction(xmlTarget.GetXMLCh(), xmlData.GetXMLCh()));
    return true;
}

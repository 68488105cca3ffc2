#include "ContentManager/LxContentNodeFilterByPI.h"

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>

using namespace xercesc;

DOMNodeFilter::FilterAction LxContentNodeFilterByPI::acceptNode(const DOMNode* node) const
{
    if (!node || node->getNodeType() != DOMNode::PROCESSING_INSTRUCTION_NODE)
        return FILTER_REJECT;
    const XMLCh* target = static_cast<const DOMProcessingInstruction*>(node)->getTarget();
    const wchar_t* want = mTarget ? mTarget : L"";
    if (!target)
        target = u"";
    // Compared code unit by code unit: targets are XML names, mostly ASCII; a character
    // beyond U+FFFF in the wanted text never equals a surrogate here.
    for (; *target && *want; ++target, ++want)
        if (static_cast<wchar_t>(*target) != *want)
            return FILTER_REJECT;
    return *target == 0 && *want == 0 ? FILTER_ACCEPT : FILTER_REJECT;
}

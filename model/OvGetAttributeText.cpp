/*
 * Looks up one attribute of a DOM node and converts its UTF-16 text to a wide string.
 */
#include "OvGetAttributeText.h"

#include "OvUCSConv.h"

#include <xercesc/dom/DOMElement.hpp>

std::wstring GetAttributeText(const xercesc::DOMNode* node, const XMLCh* name)
{
    if (!node || !name || node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) return {};
    // static_cast checks nothing, so the node type must be tested first.
    const auto* element = static_cast<const xercesc::DOMElement*>(node);
    if (!element->hasAttribute(name)) return {};
    const XMLCh* value = element->getAttribute(name);
    if (!value) return {};
    OvUCSConv text(value);
    return text.GetWChar() ? std::wstring(text.GetWChar()) : std::wstring();
}

/*
 * Tests one DOM node at a time against the stored set, for the DOM iterators that pick elements by
 * id.
 */
#include "ContentManager/LxContentNodeFilterByIndex.h"

#include "ContentManager/LxXMLContent.h"

#include <xercesc/dom/DOMElement.hpp>

using namespace xercesc;

DOMNodeFilter::FilterAction LxContentNodeFilterByIndex::acceptNode(const DOMNode* node) const
{
    static const XMLCh kNodeId[] = {u'n', u'o', u'd', u'e', u'i', u'd', 0};
    if (!node || node->getNodeType() != DOMNode::ELEMENT_NODE)
        return FILTER_SKIP;
    const auto* element = static_cast<const DOMElement*>(node);
    // LxContentNodeId gives 0 for a missing attribute, so a set holding 0 would otherwise match
    // unnumbered elements.
    if (!element->hasAttribute(kNodeId))
        return FILTER_SKIP;
    return mNodeIds.count(LxContentNodeId(element)) ? FILTER_ACCEPT : FILTER_SKIP;
}

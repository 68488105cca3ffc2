/*
 * Derives what the content tree shows from tag names and an element's direct children, without
 * changing the DOM. Tags are compared exactly, case included.
 */
#include "LxContentTreeShape.h"

#include "OvUTF8Conv.h"

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XMLString.hpp>

namespace {

bool IsTreeTag(const xercesc::DOMElement* element, const char16_t* name)
{
    return xercesc::XMLString::equals(element->getTagName(), name);
}

} // namespace

bool LxContentTreeShape::IsShownChild(const xercesc::DOMElement* child)
{
    return !IsTreeTag(child, u"GRAPHIC") && !IsTreeTag(child, u"TABLEGRAPHIC") && !IsTreeTag(child, u"math");
}

std::wstring LxContentTreeShape::DisplayTextOf(const xercesc::DOMElement* element)
{
    if (!element)
        return {};
    const xercesc::DOMNode* first = element->getFirstChild();
    if (first && first->getNodeType() == xercesc::DOMNode::ELEMENT_NODE &&
        IsTreeTag(static_cast<const xercesc::DOMElement*>(first), u"GRAPHIC")) {
        const std::u16string src(static_cast<const xercesc::DOMElement*>(first)->getAttribute(u"src"));
        // Both separators count, so "a/b\c.eps" gives "[c.eps]"; a "src" without one is shown
        // whole, and a missing "src" gives "[]".
        const size_t slash = src.find_last_of(u"/\\");
        return L"[" + Utf16ToWide(slash == std::u16string::npos ? src : src.substr(slash + 1)) + L"]";
    }
    std::u16string text;
    for (const xercesc::DOMNode* child = first; child; child = child->getNextSibling()) {
        // Other nodes are passed over rather than ending the walk: "ab", an element holding "cd",
        // then "ef" gives "abef".
        if (child->getNodeType() != xercesc::DOMNode::TEXT_NODE)
            continue;
        text += child->getNodeValue();
        // Checked after each node so that a long content is not gathered whole.
        if (text.size() > kDisplayTextLength) {
            text.resize(kDisplayTextLength);
            break;
        }
    }
    return Utf16ToWide(text);
}

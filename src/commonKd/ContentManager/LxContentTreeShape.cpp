#include "LxContentTreeShape.h"

#include "OvUTF8Conv.h"

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XMLString.hpp>

using namespace xercesc;

namespace {

bool NameIs(const DOMElement* element, const char16_t* name)
{
    return XMLString::equals(element->getTagName(), name);
}

} // namespace

bool LxContentTreeShape::IsShownChild(const DOMElement* child)
{
    return !NameIs(child, u"GRAPHIC") && !NameIs(child, u"TABLEGRAPHIC") && !NameIs(child, u"math");
}

std::wstring LxContentTreeShape::DisplayTextOf(const DOMElement* element)
{
    if (!element)
        return {};
    const DOMNode* first = element->getFirstChild();
    if (first && first->getNodeType() == DOMNode::ELEMENT_NODE &&
        NameIs(static_cast<const DOMElement*>(first), u"GRAPHIC")) {
        const std::u16string src(static_cast<const DOMElement*>(first)->getAttribute(u"src"));
        const size_t slash = src.find_last_of(u"/\\");
        return L"[" + Utf16ToWide(slash == std::u16string::npos ? src : src.substr(slash + 1)) + L"]";
    }
    std::u16string text;
    for (const DOMNode* child = first; child; child = child->getNextSibling()) {
        if (child->getNodeType() != DOMNode::TEXT_NODE)
            continue;
        text += child->getNodeValue();
        if (text.size() > kDisplayTextLength) {
            text.resize(kDisplayTextLength);
            break;
        }
    }
    return Utf16ToWide(text);
}

// How an EI content's elements appear in the content tree: which child elements become
// items (all but GRAPHIC, TABLEGRAPHIC and math) and the short text an item shows after
// its tag: "[file name]" when the element's first child is a GRAPHIC (the last component
// of its "src", after '/' or '\'), else the element's leading text nodes, cut to
// kDisplayTextLength characters.
#pragma once

#include <xercesc/dom/DOMElement.hpp>

#include <cstddef>
#include <string>

class LxContentTreeShape {
public:
    static constexpr size_t kDisplayTextLength = 19;

    // Whether a child element gets an item of its own.
    static bool IsShownChild(const XERCES_CPP_NAMESPACE_QUALIFIER DOMElement* child);
    // Empty for a null element.
    static std::wstring DisplayTextOf(const XERCES_CPP_NAMESPACE_QUALIFIER DOMElement* element);
};

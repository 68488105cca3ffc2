// The value of one attribute of a DOM element as wide text.
#pragma once
#include <xercesc/dom/DOMNode.hpp>

#include <string>

// The value of attribute `name` of `node`; empty when the node is not an element,
// lacks the attribute or its value is null.
std::wstring GetAttributeText(const xercesc::DOMNode* node, const XMLCh* name);

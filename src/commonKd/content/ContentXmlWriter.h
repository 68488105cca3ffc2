// Writes DOM nodes of the content exporter as bytes without the XML library's serialiser:
// elements, text and processing instructions, UTF-8, with TAB, LF and CR as character
// references, exactly as the serialiser writes them through the escaping target (text
// escapes &, < and >; attribute values &, < and "). A node it does not write the same way
// (any other node kind, a namespaced node, a character that is not plain XML, a name that
// is not a plain ASCII name, a PI whose data holds "?>") makes it answer false, leaving
// the caller to use the serialiser.
#pragma once

#include <xercesc/dom/DOMNode.hpp>

#include <string>

class ContentXmlWriter {
public:
    // Appends `first` (and, with `siblings`, the nodes after it) to `bytes`. False, with
    // `bytes` as it was, when a node cannot be written here.
    [[nodiscard]] static bool Write(const xercesc::DOMNode* first, bool siblings, std::string& bytes);
};

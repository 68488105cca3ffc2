// Writes DOM nodes of the content exporter as bytes without the XML library's serialiser:
// elements, text and processing instructions, UTF-8, with TAB, LF and CR as character
// references, exactly as the serialiser writes them through the escaping target (text
// escapes &, < and >; attribute values &, < and "). A node it does not write the same way
// (any other node kind, a namespaced node, a character that is not plain XML, a name that
// is not a plain ASCII name, a PI whose data holds "?>") makes it answer false, leaving
// the caller to use the serialiser.
//
// An element, or a run of instructions, can also be written ahead, as bytes, without its
// nodes: an empty element stands for it in the DOM and is written as those bytes
// (WrittenAhead); Materialise gives it its nodes back, for the serialiser.
#pragma once

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class ContentXmlWriter {
public:
    // Stand-ins (elements without attributes or children) and the bytes each is written
    // as: one whole element, or a run of instructions, as Write makes them.
    using WrittenAhead = std::unordered_map<const xercesc::DOMNode*, std::string>;

    // Appends `first` (and, with `siblings`, the nodes after it) to `bytes`, a stand-in of
    // `ahead` as its bytes. False, with `bytes` as it was, when a node cannot be written here.
    [[nodiscard]] static bool Write(const xercesc::DOMNode* first, bool siblings, std::string& bytes,
                                    const WrittenAhead* ahead = nullptr);

    // Appends the instruction (target, data) as Write makes it; false, with `bytes` as it
    // was, when Write would leave it to the serialiser.
    [[nodiscard]] static bool PutInstruction(std::string& bytes, const XMLCh* target, const XMLCh* data);
    // The same from wide strings (code points, or UTF-16 where wchar_t has 16 bits).
    [[nodiscard]] static bool PutInstruction(std::string& bytes, std::wstring_view target, std::wstring_view data);
    // Appends a text node of `text` as Write makes it; false, with `bytes` as it was, when
    // Write would leave it to the serialiser (empty text writes nothing and is true).
    [[nodiscard]] static bool PutText(std::string& bytes, std::wstring_view text);

    // Replaces each stand-in of `ahead` among `first` (and, with `siblings`, the nodes after
    // it) and their descendants with the nodes its bytes hold. False when bytes do not parse.
    [[nodiscard]] static bool Materialise(xercesc::DOMNode* first, bool siblings, const WrittenAhead& ahead);
    // True when a stand-in of `ahead` is among these nodes or their descendants.
    static bool HasWritten(const xercesc::DOMNode* first, bool siblings, const WrittenAhead& ahead);
};

// Builds one element as the bytes Write makes of the same nodes: elements with attributes
// (in the DOM's order, by name; one set again keeps its place and takes the new value),
// closed as "/>" when they get no child. Names are ASCII names; a value with a character
// Write leaves to the serialiser makes the whole element fail.
class ContentXmlElementBytes {
public:
    void Open(std::string_view name);
    // An attribute of the element opened last, before any child of it.
    void Attr(std::string_view name, std::u16string_view value);
    void Attr(std::string_view name, std::wstring_view value);
    void Close();
    // Appends ` name="value"` (the value escaped) to `attributes`, for Leaf; false, with
    // `attributes` as it was, when the value holds a character Write leaves to the serialiser.
    [[nodiscard]] static bool PutAttribute(std::string& attributes, std::string_view name, std::wstring_view value);
    // An element without children as the next child of the element opened last: `name`
    // with `attributes` as PutAttribute made them, in name order (the bytes of several
    // elements of the same attributes made once).
    void Leaf(std::string_view name, std::string_view attributes);
    // Whole elements already written (as Take gives them) as the next children of the
    // element opened last.
    void Children(std::string_view bytes);
    // The element's bytes once every element is closed; empty after a failure.
    bool Failed() const { return mFailed; }
    std::string Take();

private:
    template <class Ch>
    void PutAttr(std::string_view name, const Ch* value, const Ch* end);
    // Writes the attributes of the start tag open last, leaving it unclosed.
    void PutAttributes();
    std::string mBytes;
    std::vector<std::string_view> mOpen;
    struct Attribute {
        std::string_view name;
        size_t offset, size; // of the escaped value in mValues
    };
    std::vector<Attribute> mAttrs;
    std::string mValues;
    bool mStartTagOpen = false;
    bool mFailed = false;
};

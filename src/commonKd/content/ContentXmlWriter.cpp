#include "content/ContentXmlWriter.h"

#include "TernSafeXmlParser.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>

#include <algorithm>
#include <memory>

using namespace xercesc;

namespace {

// Null means that the node is to be written from the DOM; the early return saves a lookup per
// element when nothing was written ahead.
const std::string* WrittenBytes(const DOMNode* node, const ContentXmlWriter::WrittenAhead* ahead)
{
    if (!ahead || ahead->empty())
        return nullptr;
    const auto found = ahead->find(node);
    return found == ahead->end() ? nullptr : &found->second;
}

// Text escapes '&', '<' and '>'; attribute values escape '&', '<' and '"'; kNone, used for
// instruction data, leaves all four as they are. TAB, LF and CR become references in each mode.
enum class Escape { kText, kAttribute, kNone };

// Splits a code point into 6-bit groups behind a lead byte: U+20AC takes the third branch and
// gives E2 82 AC. There is no range check here; PutChars has already refused lone surrogates and
// values past U+10FFFF.
void PutUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Printable ASCII that no mode escapes.
template <class Ch>
inline bool Unescaped(Ch c)
{
    // Characters that just one mode escapes are left out as well, so the run copy in PutChars
    // needs no look at the mode.
    return c >= 0x20 && c < 0x7F && c != u'&' && c != u'<' && c != u'>' && c != u'"';
}

// Appends the units [p, end) as bytes: each is ASCII.
template <class Ch>
void PutAscii(std::string& out, const Ch* p, const Ch* end)
{
    // The string grows once for the whole run and is then filled in place. The caller must have
    // checked the units, as the cast would cut a larger one.
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(end - p));
    for (char* to = out.data() + at; p < end; ++p)
        *to++ = static_cast<char>(*p);
}

// Appends [p, end) escaped; false at a character left to the serialiser: NUL and controls
// other than TAB, LF and CR, C1 controls, U+2028, U+FFFE, U+FFFF, unpaired surrogates and
// values past U+10FFFF. Units are UTF-16 (XMLCh) or, for a 32-bit wchar_t, code points.
template <class Ch>
bool PutChars(std::string& out, const Ch* p, const Ch* end, Escape escape)
{
    for (; p < end; ++p) {
        // A run of characters nothing escapes is copied in one step.
        const Ch* run = p;
        // The run ends at `end` or at a character that needs a decision, and the switch below then
        // handles that one character.
        while (run < end && Unescaped(*run))
            ++run;
        if (run != p) {
            PutAscii(out, p, run);
            p = run;
            if (p == end)
                break;
        }
        char32_t c = static_cast<char32_t>(*p);
        switch (c) {
        // Each `continue` here belongs to the for loop, so it moves on to the next unit and skips
        // the checks below.
        case 0x09: out += "&#x9;"; continue;
        case 0x0A: out += "&#xA;"; continue;
        case 0x0D: out += "&#xD;"; continue;
        case u'&':
            out += escape == Escape::kNone ? "&" : "&amp;";
            continue;
        case u'<':
            out += escape == Escape::kNone ? "<" : "&lt;";
            continue;
        case u'>':
            out += escape == Escape::kText ? "&gt;" : ">";
            continue;
        case u'"':
            out += escape == Escape::kAttribute ? "&quot;" : "\"";
            continue;
        default: break;
        }
        // DEL (0x7F) is refused along with the C1 controls.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF)
            return false;
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A high surrogate as the last unit gets 0 as its partner and so fails the range test.
            const char32_t low = p + 1 < end ? static_cast<char32_t>(p[1]) : 0;
            if (c > 0xDBFF || low < 0xDC00 || low > 0xDFFF)
                return false;
            // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of p
            // skips the low half, which has been used up.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            ++p;
        }
        PutUtf8(out, c);
    }
    return true;
}

bool PutChars(std::string& out, const XMLCh* s, Escape escape)
{
    // A null string counts as empty and succeeds, unlike a null name in PutName.
    return !s || PutChars(out, s, s + std::char_traits<XMLCh>::length(s), escape);
}

// A name of ASCII letters, digits, '_', '-', '.' and ':' that starts with a letter or '_'.
template <class Ch>
bool PutName(std::string& out, const Ch* name, const Ch* end)
{
    if (name == end)
        return false;
    const bool letter = (*name >= u'A' && *name <= u'Z') || (*name >= u'a' && *name <= u'z') || *name == u'_';
    if (!letter)
        return false;
    // The whole name is checked before a byte is appended, so a refused name leaves `out`
    // unchanged.
    for (const Ch* p = name; p < end; ++p) {
        const Ch c = *p;
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
              c == u'-' || c == u'.' || c == u':'))
            return false;
    }
    PutAscii(out, name, end);
    return true;
}

bool PutName(std::string& out, const XMLCh* name)
{
    return name && PutName(out, name, name + std::char_traits<XMLCh>::length(name));
}

// The direct path writes names and attributes as they stand and adds no namespace declarations, so
// PutNode refuses nodes with a namespace or prefix.
bool Plain(const DOMNode* node) { return !node->getNamespaceURI() && !node->getPrefix(); }

// An attribute's value; one text node's, as the parser leaves each value, is read from that
// node (the library's own getter casts the node for every call).
const XMLCh* AttributeValue(const DOMNode* attribute)
{
    const DOMNode* first = attribute->getFirstChild();
    if (first && !first->getNextSibling() && first->getNodeType() == DOMNode::TEXT_NODE)
        return first->getNodeValue();
    // Reached for an attribute with no child, with several, or with one that is not text; the
    // getter then puts the value together.
    return attribute->getNodeValue();
}

template <class Ch>
bool PutInstruction(std::string& out, const Ch* target, const Ch* targetEnd, const Ch* data, const Ch* dataEnd)
{
    // "xml" in any case is reserved; the serialiser may refuse it.
    if (targetEnd - target >= 3 && (target[0] == u'x' || target[0] == u'X') &&
        (target[1] == u'm' || target[1] == u'M') && (target[2] == u'l' || target[2] == u'L'))
        return false;
    // "?>" inside the data would end the instruction early, and instructions have no escape for
    // it.
    for (const Ch* p = data; p + 1 < dataEnd; ++p)
        if (p[0] == u'?' && p[1] == u'>')
            return false;
    out += "<?";
    if (!PutName(out, target, targetEnd))
        return false;
    // Without data no blank is written: target "a" gives "<?a?>", and with data "b" it gives "<?a
    // b?>".
    if (data != dataEnd) {
        out.push_back(' ');
        if (!PutChars(out, data, dataEnd, Escape::kNone))
            return false;
    }
    out += "?>";
    return true;
}

bool PutInstruction(std::string& out, const XMLCh* target, const XMLCh* data)
{
    // A null target becomes an empty range, which PutName refuses; null data becomes an empty
    // range and is accepted.
    const XMLCh* targetEnd = target ? target + std::char_traits<XMLCh>::length(target) : target;
    const XMLCh* dataEnd = data ? data + std::char_traits<XMLCh>::length(data) : data;
    return PutInstruction(out, target, targetEnd, data, dataEnd);
}

// Appends one node with everything below it, calling itself for children, so stack use grows with
// the nesting depth. On false, `out` may end in the middle of a tag; ContentXmlWriter::Write cuts
// it back.
bool PutNode(std::string& out, const DOMNode* node, const ContentXmlWriter::WrittenAhead* ahead)
{
    switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE: {
        if (const std::string* written = WrittenBytes(node, ahead)) {
            out += *written;
            return true;
        }
        if (!Plain(node))
            return false;
        const XMLCh* name = node->getNodeName();
        out.push_back('<');
        if (!PutName(out, name))
            return false;
        if (const DOMNamedNodeMap* attributes = node->getAttributes()) {
            for (XMLSize_t i = 0, n = attributes->getLength(); i < n; ++i) {
                const DOMNode* attribute = attributes->item(i);
                if (!Plain(attribute))
                    return false;
                out.push_back(' ');
                if (!PutName(out, attribute->getNodeName()))
                    return false;
                out += "=\"";
                if (!PutChars(out, AttributeValue(attribute), Escape::kAttribute))
                    return false;
                out.push_back('"');
            }
        }
        if (!node->hasChildNodes()) {
            out += "/>";
            return true;
        }
        out.push_back('>');
        for (const DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling())
            if (!PutNode(out, child, ahead))
                return false;
        out += "</";
        return PutName(out, name) && (out.push_back('>'), true);
    }
    case DOMNode::TEXT_NODE:
        return PutChars(out, node->getNodeValue(), Escape::kText);
    case DOMNode::PROCESSING_INSTRUCTION_NODE: {
        const auto* pi = static_cast<const DOMProcessingInstruction*>(node);
        return PutInstruction(out, pi->getTarget(), pi->getData());
    }
    // Other node types, such as comments and CDATA sections, are refused, and with them the whole
    // tree being written.
    default: return false;
    }
}

} // namespace

// Appends to `bytes` and takes back everything on refusal, including siblings already written, so
// the result is the full run or nothing. A null `first` writes nothing and succeeds.
bool ContentXmlWriter::Write(const DOMNode* first, bool siblings, std::string& bytes, const WrittenAhead* ahead)
{
    const size_t size = bytes.size();
    for (const DOMNode* node = first; node; node = siblings ? node->getNextSibling() : nullptr)
        if (!PutNode(bytes, node, ahead)) {
            bytes.resize(size);
            return false;
        }
    return true;
}

bool ContentXmlWriter::PutInstruction(std::string& bytes, const XMLCh* target, const XMLCh* data)
{
    const size_t size = bytes.size();
    // The leading :: picks the helper in the unnamed namespace, which may have appended "<?" or
    // more before it refused.
    if (::PutInstruction(bytes, target, data))
        return true;
    bytes.resize(size);
    return false;
}

bool ContentXmlWriter::PutInstruction(std::string& bytes, std::wstring_view target, std::wstring_view data)
{
    const size_t size = bytes.size();
    if (::PutInstruction(bytes, target.data(), target.data() + target.size(), data.data(), data.data() + data.size()))
        return true;
    bytes.resize(size);
    return false;
}

bool ContentXmlWriter::PutText(std::string& bytes, std::wstring_view text)
{
    const size_t size = bytes.size();
    if (PutChars(bytes, text.data(), text.data() + text.size(), Escape::kText))
        return true;
    bytes.resize(size);
    return false;
}

bool ContentXmlWriter::HasWritten(const DOMNode* first, bool siblings, const WrittenAhead& ahead)
{
    for (const DOMNode* node = first; node; node = siblings ? node->getNextSibling() : nullptr)
        if (WrittenBytes(node, &ahead) || (node->getFirstChild() && HasWritten(node->getFirstChild(), true, ahead)))
            return true;
    return false;
}

bool ContentXmlWriter::Materialise(DOMNode* first, bool siblings, const WrittenAhead& ahead)
{
    for (DOMNode* node = first; node;) {
        // Taken first, because the node may be freed below; the nodes put in its place are
        // therefore not visited.
        DOMNode* next = siblings ? node->getNextSibling() : nullptr;
        if (const std::string* written = WrittenBytes(node, &ahead)) {
            struct Release {
                void operator()(DOMDocument* d) const { d->release(); }
            };
            // The bytes may hold more than one node (a run of instructions): parsed inside a
            // root of their own, each inserted where the stand-in was.
            std::unique_ptr<DOMDocument, Release> parsed(TernSafeXmlParser::Parse("<r>" + *written + "</r>"));
            DOMNode* parent = node->getParentNode();
            if (!parsed || !parent)
                return false;
            try {
                for (DOMNode* n = parsed->getDocumentElement()->getFirstChild(); n; n = n->getNextSibling())
                    parent->insertBefore(node->getOwnerDocument()->importNode(n, true), node);
                parent->removeChild(node);
            } catch (const DOMException&) {
                return false;
            }
            // Xerces refuses to release a node that still has a parent, so removeChild has to come
            // first.
            node->release();
        } else if (node->getFirstChild() && !Materialise(node->getFirstChild(), true, ahead)) {
            return false;
        }
        node = next;
    }
    return true;
}

// Writes the gathered attributes in name order, whatever order they were set in, and empties both
// buffers for the next element. The caller adds the ">" or "/>".
void ContentXmlElementBytes::PutAttributes()
{
    const auto byName = [](const Attribute& a, const Attribute& b) { return a.name < b.name; };
    if (!std::is_sorted(mAttrs.begin(), mAttrs.end(), byName))
        std::sort(mAttrs.begin(), mAttrs.end(), byName);
    for (const Attribute& attr : mAttrs) {
        mBytes.push_back(' ');
        mBytes.append(attr.name);
        mBytes += "=\"";
        mBytes.append(mValues, attr.offset, attr.size);
        mBytes.push_back('"');
    }
    mAttrs.clear();
    mValues.clear();
}

// Ends the parent's start tag if it is still open, then starts a child. The name is written as
// given, so it must already be a valid XML name.
void ContentXmlElementBytes::Open(std::string_view name)
{
    if (mStartTagOpen) {
        PutAttributes();
        mBytes.push_back('>');
    }
    mBytes.push_back('<');
    mBytes.append(name);
    mOpen.push_back(name);
    mStartTagOpen = true;
}

template <class Ch>
void ContentXmlElementBytes::PutAttr(std::string_view name, const Ch* value, const Ch* end)
{
    // Once a child or content has ended the start tag, attributes can no longer be added, and the
    // whole result counts as failed.
    if (!mStartTagOpen) {
        mFailed = true;
        return;
    }
    // The escaped values follow one another in one buffer; one set again takes new bytes.
    const size_t offset = mValues.size();
    if (!PutChars(mValues, value, end, Escape::kAttribute))
        mFailed = true;
    // Offsets stay valid when mValues grows. Setting a=1, b=2, a=3 leaves "123" in the buffer,
    // with a at offset 2 and b at offset 1; the old "1" is never written out.
    const Attribute attr{name, offset, mValues.size() - offset};
    for (Attribute& other : mAttrs)
        if (other.name == name) {
            other = attr;
            return;
        }
    mAttrs.push_back(attr);
}

void ContentXmlElementBytes::Attr(std::string_view name, std::u16string_view value)
{
    PutAttr(name, value.data(), value.data() + value.size());
}

void ContentXmlElementBytes::Attr(std::string_view name, std::wstring_view value)
{
    PutAttr(name, value.data(), value.data() + value.size());
}

// Appends one attribute with its leading blank, the form in which Leaf puts `attributes` straight
// after the name. Order and repeated names are not checked here, and a refused value leaves the
// string as it was.
bool ContentXmlElementBytes::PutAttribute(std::string& attributes, std::string_view name, std::wstring_view value)
{
    const size_t size = attributes.size();
    attributes.push_back(' ');
    attributes.append(name);
    attributes += "=\"";
    if (!PutChars(attributes, value.data(), value.data() + value.size(), Escape::kAttribute)) {
        attributes.resize(size);
        return false;
    }
    attributes.push_back('"');
    return true;
}

// Adds a complete empty element inside the one open now, without touching mOpen. Outside an open
// element it marks the result as failed.
void ContentXmlElementBytes::Leaf(std::string_view name, std::string_view attributes)
{
    if (mOpen.empty()) {
        mFailed = true;
        return;
    }
    if (mStartTagOpen) {
        PutAttributes();
        mBytes.push_back('>');
        mStartTagOpen = false;
    }
    mBytes.push_back('<');
    mBytes.append(name);
    mBytes.append(attributes);
    mBytes += "/>";
}

void ContentXmlElementBytes::Children(std::string_view bytes)
{
    if (mOpen.empty()) {
        mFailed = true;
        return;
    }
    // Empty input leaves the start tag open, so the element can still take attributes or close as
    // "/>".
    if (bytes.empty())
        return;
    if (mStartTagOpen) {
        PutAttributes();
        mBytes.push_back('>');
        mStartTagOpen = false;
    }
    mBytes.append(bytes);
}

void ContentXmlElementBytes::Close()
{
    if (mOpen.empty()) {
        mFailed = true;
        return;
    }
    if (mStartTagOpen) {
        PutAttributes();
        mBytes += "/>";
    } else {
        mBytes += "</";
        mBytes.append(mOpen.back());
        mBytes.push_back('>');
    }
    mOpen.pop_back();
    // The parent's start tag was ended when this element was opened, so no start tag is open after
    // a close.
    mStartTagOpen = false;
}

// Hands over the bytes by moving them out. An empty string means that a step failed, an element is
// still open or nothing was written; mFailed is not reset here.
std::string ContentXmlElementBytes::Take()
{
    if (mFailed || !mOpen.empty())
        return std::string();
    return std::move(mBytes);
}

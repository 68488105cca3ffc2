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

const std::string* WrittenBytes(const DOMNode* node, const ContentXmlWriter::WrittenAhead* ahead)
{
    if (!ahead || ahead->empty())
        return nullptr;
    const auto found = ahead->find(node);
    return found == ahead->end() ? nullptr : &found->second;
}

enum class Escape { kText, kAttribute, kNone };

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

// Appends `s` escaped; false at a character left to the serialiser: controls other than
// TAB, LF and CR, C1 controls, U+2028, U+FFFE, U+FFFF and unpaired surrogates.
bool PutChars(std::string& out, const XMLCh* s, Escape escape)
{
    for (const XMLCh* p = s; p && *p; ++p) {
        char32_t c = *p;
        switch (c) {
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
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0xFFFE || c == 0xFFFF)
            return false;
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c > 0xDBFF || p[1] < 0xDC00 || p[1] > 0xDFFF)
                return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        PutUtf8(out, c);
    }
    return true;
}

// A name of ASCII letters, digits, '_', '-', '.' and ':' that starts with a letter or '_'.
bool PutName(std::string& out, const XMLCh* name)
{
    if (!name || !*name)
        return false;
    const bool letter = (*name >= u'A' && *name <= u'Z') || (*name >= u'a' && *name <= u'z') || *name == u'_';
    if (!letter)
        return false;
    for (const XMLCh* p = name; *p; ++p) {
        const XMLCh c = *p;
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
              c == u'-' || c == u'.' || c == u':'))
            return false;
        out.push_back(static_cast<char>(c));
    }
    return true;
}

bool Plain(const DOMNode* node) { return !node->getNamespaceURI() && !node->getPrefix(); }

bool PutInstruction(std::string& out, const XMLCh* target, const XMLCh* data)
{
    // "xml" in any case is reserved; the serialiser may refuse it.
    if (target && (target[0] == u'x' || target[0] == u'X') && (target[1] == u'm' || target[1] == u'M') &&
        (target[2] == u'l' || target[2] == u'L'))
        return false;
    for (const XMLCh* p = data; p && *p; ++p)
        if (p[0] == u'?' && p[1] == u'>')
            return false;
    out += "<?";
    if (!PutName(out, target))
        return false;
    if (data && *data) {
        out.push_back(' ');
        if (!PutChars(out, data, Escape::kNone))
            return false;
    }
    out += "?>";
    return true;
}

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
                if (!PutChars(out, attribute->getNodeValue(), Escape::kAttribute))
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
    default: return false;
    }
}

} // namespace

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
    if (::PutInstruction(bytes, target, data))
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
            node->release();
        } else if (node->getFirstChild() && !Materialise(node->getFirstChild(), true, ahead)) {
            return false;
        }
        node = next;
    }
    return true;
}

void ContentXmlElementBytes::PutAttributes()
{
    std::sort(mAttrs.begin(), mAttrs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, value] : mAttrs) {
        mBytes.push_back(' ');
        mBytes.append(name);
        mBytes += "=\"";
        mBytes += value;
        mBytes.push_back('"');
    }
    mAttrs.clear();
}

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

void ContentXmlElementBytes::Attr(std::string_view name, std::u16string_view value)
{
    if (!mStartTagOpen) {
        mFailed = true;
        return;
    }
    std::string escaped;
    const std::u16string terminated(value); // PutChars reads up to a NUL
    if (terminated.find(u'\0') != std::u16string::npos || !PutChars(escaped, terminated.c_str(), Escape::kAttribute))
        mFailed = true;
    for (auto& attr : mAttrs)
        if (attr.first == name) {
            attr.second = std::move(escaped);
            return;
        }
    mAttrs.emplace_back(name, std::move(escaped));
}

void ContentXmlElementBytes::Attr(std::string_view name, const std::wstring& value)
{
    std::u16string units;
    units.reserve(value.size());
    for (wchar_t c : value) {
        const auto cp = static_cast<uint32_t>(c);
        if (cp > 0xFFFF) {
            units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    Attr(name, std::u16string_view(units));
}

void ContentXmlElementBytes::Children(std::string_view bytes)
{
    if (mOpen.empty()) {
        mFailed = true;
        return;
    }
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
    mStartTagOpen = false;
}

std::string ContentXmlElementBytes::Take()
{
    if (mFailed || !mOpen.empty())
        return std::string();
    return std::move(mBytes);
}

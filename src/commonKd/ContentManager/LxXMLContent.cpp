/*
 * Keeps one content as a live DOM, as parked XML text or without either, and numbers, edits,
 * serialises and transfers it. Operations that need the DOM go through Unpark or GetDocument
 * first, while Serialize copies parked text as it stands. Bytes from a caller or a record pass
 * through Parse, and SetDocument then takes over the resulting DOM and its id counter. Edits
 * change only the DOM in memory; SaveToServer sends them, and only while the modified flag is set.
 */
#include "ContentManager/LxXMLContent.h"

#include "ContentManager/LxContentNodeFilterByIndex.h"
#include "ContentManager/XMLSoapFormatTarget.h"
#include "SCCoreCommands.h"
#include "TernBoundedDomParser.h"
#include "OvUTF8Conv.h"
#include "TernServerCall.h"
#include "content/EISchema.h"

#include <stdsoap2.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

using namespace xercesc;

namespace {

const XMLCh kNodeIdAttr[] = {u'n', u'o', u'd', u'e', u'i', u'd', 0};
const XMLCh kLastIdAttr[] = {u'l', u'a', u's', u't', u'i', u'd', 0};
const XMLCh kCore[] = {u'C', u'o', u'r', u'e', 0};
const XMLCh kUtf8[] = {u'U', u'T', u'F', u'-', u'8', 0};

// A strict decimal int32 ("C" locale, optional minus sign, no spaces or grouping).
bool ParseInt32(const XMLCh* text, int32_t& out)
{
    if (!text || !*text)
        return false;
    const bool negative = *text == u'-';
    if (negative)
        ++text;
    if (!*text)
        return false;
    int64_t value = 0;
    for (; *text; ++text) {
        if (*text < u'0' || *text > u'9')
            return false;
        value = value * 10 + (*text - u'0');
        // The sign is not applied yet, so the limit lets 2147483648 through, the magnitude of the
        // smallest int32. Testing after each digit also keeps the int64 from overflowing on long
        // input.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    value = negative ? -value : value;
    // Refuses 2147483648 without a minus sign; with one, the value is -2147483648 and passes.
    if (value > std::numeric_limits<int32_t>::max())
        return false;
    // Written only on success, so a caller's preset value survives unreadable text.
    out = static_cast<int32_t>(value);
    return true;
}

std::u16string DecimalText(int32_t value)
{
    const std::string digits = std::to_string(value); // locale-independent
    return std::u16string(digits.begin(), digits.end());
}

// Element children in document order.
template <class Fn>
void ForEachChildElement(DOMElement* parent, Fn fn)
{
    // The next sibling is read after `fn` returns, so `fn` must not detach or release the child it
    // is given.
    for (DOMNode* child = parent->getFirstChild(); child; child = child->getNextSibling())
        if (child->getNodeType() == DOMNode::ELEMENT_NODE)
            fn(static_cast<DOMElement*>(child));
}

// Pairs the children of two matching elements and recurses into each pair. The two elements passed
// in are only compared by name, so no pair is recorded for the roots. With P 5 and P 6 here and P
// 8 and P 9 there, the map gets 5 -> 8 and 6 -> 9.
void MapElements(DOMElement* mine, DOMElement* theirs, std::map<int32_t, int32_t>& out)
{
    if (!XMLString::equals(mine->getTagName(), theirs->getTagName()))
        return;
    // My children by element name, in order; one walk keeps the mapping linear.
    std::map<std::u16string, std::vector<DOMElement*>> byName;
    ForEachChildElement(mine, [&](DOMElement* candidate) { byName[candidate->getTagName()].push_back(candidate); });
    std::map<std::u16string, size_t> ordinals; // per element name, over their numbered children
    ForEachChildElement(theirs, [&](DOMElement* other) {
        if (!other->hasAttribute(kNodeIdAttr))
            return;
        const std::u16string name(other->getTagName());
        const size_t ordinal = ordinals[name]++;
        int32_t otherId = 0;
        // An unreadable id on the other side is still recorded, as 0, and the walk goes on below
        // it.
        if (!ParseInt32(other->getAttribute(kNodeIdAttr), otherId))
            otherId = 0;
        const auto named = byName.find(name);
        // The other side has more children of this name than this one; the surplus has no partner
        // and is left out.
        if (named == byName.end() || ordinal >= named->second.size())
            return;
        DOMElement* match = named->second[ordinal];
        int32_t myId = 0;
        if (!ParseInt32(match->getAttribute(kNodeIdAttr), myId))
            return; // no readable node id here: nothing to carry over
        // If an id occurs twice here, the pair found later replaces the earlier one.
        out[myId] = otherId;
        MapElements(match, other, out);
    });
}

} // namespace

int32_t LxContentNodeId(const DOMElement* element)
{
    int32_t value = 0;
    if (!element || !ParseInt32(element->getAttribute(kNodeIdAttr), value))
        return 0;
    return value;
}

LxXMLContent::LxXMLContent(int32_t objectType, int32_t objectId, int32_t eiRecordValue)
    : mObjectType(objectType), mObjectId(objectId), mEiRecordValue(eiRecordValue)
{
}

LxXMLContent::~LxXMLContent()
{
    if (mDocument)
        mDocument->release();
}

// The object may be gone when this returns, so the caller must not use its pointer again. The
// first reference belongs to whoever constructed the content.
void LxXMLContent::Release()
{
    if (--mReferences <= 0)
        delete this;
}

DOMDocument* LxXMLContent::GetDocument() const
{
    Unpark();
    return mDocument;
}

bool LxXMLContent::Park()
{
    if (mParked || !mDocument)
        return false;
    std::vector<uint8_t> xml;
    // Serialised before anything is given up: on failure the DOM and the state are as before.
    if (!Serialize(xml))
        return false;
    mParkedXml.swap(xml);
    mDocument->release();
    mDocument = nullptr;
    mParked = true;
    return true;
}

// Const because readers of the DOM call it too; the members it changes are mutable. The document
// is put in directly, not through SetDocument, so the id counter keeps its value instead of being
// read from the text again.
void LxXMLContent::Unpark(SharedParser* shared) const
{
    if (!mParked)
        return;
    // On failure the parked flag and the text stay, so each later call that needs the DOM tries
    // the parse again.
    if (DOMDocument* document =
            const_cast<LxXMLContent*>(this)->Parse(mParkedXml.data(), mParkedXml.size(), shared)) {
        mDocument = document;
        mParked = false;
        // Swapping with an empty vector gives the memory back, which clear() need not do.
        std::vector<uint8_t>().swap(mParkedXml);
    }
}

void LxXMLContent::SetDocument(DOMDocument* document)
{
    // Must come before ReadLastId, which calls Unpark: with the flag still set, the old text would
    // be parsed over the new document.
    mParked = false;
    std::vector<uint8_t>().swap(mParkedXml);
    // Passing in the document already held is allowed; it is kept and only its last id is read
    // again.
    if (mDocument && mDocument != document)
        mDocument->release();
    mDocument = document;
    if (mDocument)
        ReadLastId();
}

// Constructor and destructor are defined here because the header only forward-declares the parser
// type that the unique_ptr has to destroy.
LxXMLContent::SharedParser::SharedParser() = default;

LxXMLContent::SharedParser::~SharedParser() = default;

void LxXMLContent::SharedParser::Reset()
{
    mParser.reset();
}

DOMDocument* LxXMLContent::Parse(const uint8_t* data, size_t length, SharedParser* shared)
{
    std::unique_ptr<TernBoundedDomParser> own;
    TernBoundedDomParser* parser = nullptr;
    try {
        // Content comes from outside: a document type declaration, or nesting or
        // attributes beyond the parser's bounds, end the parse.
        if (!shared) {
            own = std::make_unique<TernBoundedDomParser>();
            parser = own.get();
        } else {
            if (!shared->mParser)
                shared->mParser = std::make_unique<TernBoundedDomParser>();
            parser = shared->mParser.get();
        }
        // The handler throws on errors, which is what leads a damaged buffer to the catch below.
        parser->setErrorHandler(&mErrorHandler);
        MemBufInputSource source(data, length, "CONTENT_BUFFER_ID");
        parser->parse(source);
        // A shared parser can outlive this content, so it must not keep a pointer to the handler
        // stored inside it.
        parser->setErrorHandler(nullptr);
        // Adopting takes the document out of the parser, so it survives the parser's destruction
        // or next parse.
        return parser->adoptDocument();
    } catch (...) {
        // Any refusal, parser, DOM or other failure: no DOM. A kept parser lets go of
        // what it built and of this content's handler.
        if (shared && parser) {
            try {
                parser->setErrorHandler(nullptr);
                parser->resetDocumentPool();
            } catch (...) {
                // If even the clean-up throws, the parser is dropped and the next parse makes a
                // new one.
                shared->mParser.reset();
            }
        }
        return nullptr;
    }
}

bool LxXMLContent::LoadXml(const uint8_t* data, size_t length, SharedParser* shared)
{
    // The DOM held before is released even when the parse fails, so pointers into it are invalid
    // in both cases.
    SetDocument(Parse(data, length, shared));
    return mDocument != nullptr;
}

void LxXMLContent::ReadLastId()
{
    Unpark();
    DOMElement* root = mDocument ? mDocument->getDocumentElement() : nullptr;
    int32_t value = 0;
    if (root && ParseInt32(root->getAttribute(kLastIdAttr), value))
        mLastNodeId = value;
}

bool LxXMLContent::Serialize(uint8_t*& buffer, int32_t& length, struct soap* ctx) const
{
    // Set first, so that every early return leaves the caller with null and 0.
    buffer = nullptr;
    length = 0;
    if (mParked) {
        const size_t size = mParkedXml.size();
        // The length is reported as an int32, so larger text cannot be handed out in this form.
        if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            return false;
        // At least one byte is requested because malloc(0) may return null, which would look like
        // running out of memory.
        void* copy = ctx ? soap_malloc(ctx, size ? size : 1) : std::malloc(size ? size : 1);
        if (!copy)
            return false;
        if (size)
            std::memcpy(copy, mParkedXml.data(), size);
        buffer = static_cast<uint8_t*>(copy);
        length = static_cast<int32_t>(size);
        return true;
    }
    if (!mDocument)
        return false;
    // The target is given the addresses of the caller's buffer and length, so the write below
    // fills them directly.
    XMLSoapFormatTarget target(&buffer, &length, ctx);
    try {
        DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(kCore);
        if (!impl)
            return false;
        // The library's objects are freed with release(), not delete; the deleters do so on every
        // way out, exceptions included.
        std::unique_ptr<DOMLSSerializer, void (*)(DOMLSSerializer*)> writer(
            impl->createLSSerializer(), [](DOMLSSerializer* w) { w->release(); });
        std::unique_ptr<DOMLSOutput, void (*)(DOMLSOutput*)> output(impl->createLSOutput(),
                                                                      [](DOMLSOutput* o) { o->release(); });
        output->setByteStream(&target);
        output->setEncoding(kUtf8);
        if (writer->write(mDocument, output.get()))
            return true;
    } catch (...) {
    }
    // Reached when the write reports failure or throws; the caller must not receive partial
    // output.
    target.Discard();
    return false;
}

bool LxXMLContent::Serialize(std::vector<uint8_t>& out) const
{
    if (mParked) {
        out = mParkedXml;
        return true;
    }
    uint8_t* buffer = nullptr;
    int32_t length = 0;
    if (!Serialize(buffer, length, nullptr))
        return false;
    out.assign(buffer, buffer + length);
    // The null context above made the buffer come from malloc, so free is the matching call.
    std::free(buffer);
    return true;
}

bool LxXMLContent::SaveToServer()
{
    Unpark();
    // An unchanged content also gives false, so false alone does not mean that the server refused
    // something.
    if (!mDocument || !mModified)
        return false;
    std::vector<uint8_t> bytes;
    if (!Serialize(bytes))
        return false;
    SCImportContent command;
    command.SetObjectId(mObjectId);
    command.SetObjectType(mObjectType);
    command.SetContent(std::string(bytes.begin(), bytes.end()));
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return false; // the edits stay to be sent again
    mModified = false;
    return true;
}

int32_t LxXMLContent::NewNodeId()
{
    Unpark();
    // Counts up before use: after a "lastid" of 41 the new id is 42. The root is updated at once,
    // so a later Park or Serialize carries the current value.
    ++mLastNodeId;
    if (DOMElement* root = mDocument ? mDocument->getDocumentElement() : nullptr)
        root->setAttribute(kLastIdAttr, DecimalText(mLastNodeId).c_str());
    return mLastNodeId;
}

void LxXMLContent::SetSchema(const uint8_t* bytes, size_t length)
{
    mSchema.assign(bytes, bytes + length);
    // The loaded form belongs to the old bytes; dropping it makes the next CreateElement load the
    // new ones.
    mElementSchema.reset();
}

DOMElement* LxXMLContent::CreateElement(const std::wstring& name)
{
    DOMDocument* document = GetDocument();
    if (!document)
        return nullptr;
    const std::u16string tag = WideToUtf16(name);
    DOMElement* element = nullptr;
    try {
        element = document->createElement(tag.c_str());
    } catch (const DOMException&) {
        return nullptr; // not an element name
    }
    if (!element)
        return nullptr;
    // Numbered only once the element exists, so a refused name uses up no id.
    element->setAttribute(kNodeIdAttr, DecimalText(NewNodeId()).c_str());
    if (!mElementSchema) {
        mElementSchema = std::make_unique<EISchema>();
        // The empty schema stays in place, so schema bytes that do not load are not tried again
        // for each element.
        if (!mElementSchema->Load(mSchema))
            (void)mElementSchema->Load(nullptr, 0); // unloadable: an empty schema, no defaults
    }
    std::vector<std::pair<std::wstring, std::wstring>> defaults;
    mElementSchema->GetAttributeDefaults(name, defaults); // never lists "nodeid"
    for (const auto& [attribute, value] : defaults) {
        element->setAttribute(WideToUtf16(attribute).c_str(), WideToUtf16(value).c_str());
    }
    return element;
}

DOMElement* LxXMLContent::CreateChildNode(const std::wstring& name)
{
    DOMDocument* document = GetDocument();
    DOMElement* root = document ? document->getDocumentElement() : nullptr;
    if (!root)
        return nullptr;
    DOMElement* element = CreateElement(name);
    if (!element)
        return nullptr;
    root->appendChild(element);
    // Set here because CreateElement leaves its element outside the tree, where it is not part of
    // what gets saved.
    mModified = true;
    return element;
}

DOMElement* LxXMLContent::FindNode(int32_t nodeId) const
{
    Unpark();
    if (!mDocument || !mDocument->getDocumentElement())
        return nullptr;
    // Asking for 0 finds the first element whose "nodeid" is present but 0 or unreadable; elements
    // without the attribute do not match.
    LxContentNodeFilterByIndex filter({nodeId});
    DOMNodeIterator* nodes = mDocument->createNodeIterator(mDocument->getDocumentElement(),
                                                           DOMNodeFilter::SHOW_ELEMENT, &filter, true);
    DOMNode* first = nodes->nextNode();
    // Released before the function ends, because the iterator holds a pointer to the filter on the
    // stack.
    nodes->release();
    return first && first->getNodeType() == DOMNode::ELEMENT_NODE ? static_cast<DOMElement*>(first) : nullptr;
}

// Leaves the modified flag alone, unlike RemoveNodes, so a caller that wants the change saved must
// set it.
DOMElement* LxXMLContent::ClearNodeContent(int32_t nodeId)
{
    Unpark();
    if (!mDocument || !mDocument->getDocumentElement())
        return nullptr;
    LxContentNodeFilterByIndex filter({nodeId});
    DOMNodeIterator* nodes = mDocument->createNodeIterator(mDocument->getDocumentElement(),
                                                           DOMNodeFilter::SHOW_ELEMENT, &filter, true);
    DOMElement* first = nullptr;
    for (DOMNode* node = nodes->nextNode(); node; node = nodes->nextNode()) {
        auto* element = static_cast<DOMElement*>(node);
        if (!first)
            first = element;
        DOMNode* child = element->getFirstChild();
        while (child) {
            // Fetched before the removal, since a removed child no longer has a sibling to go on
            // from.
            DOMNode* next = child->getNextSibling();
            const bool numbered = child->getNodeType() == DOMNode::ELEMENT_NODE &&
                                  static_cast<DOMElement*>(child)->hasAttribute(kNodeIdAttr);
            // An unnumbered element goes with everything below it, numbered descendants included.
            // Of a text, a B without "nodeid" and a P with "nodeid" 7, only the P stays.
            if (!numbered)
                element->removeChild(child)->release();
            child = next;
        }
    }
    nodes->release();
    return first;
}

void LxXMLContent::RemoveNodes(const std::set<int32_t>& nodeIds)
{
    Unpark();
    if (mDocument && mDocument->getDocumentElement() && !nodeIds.empty()) {
        // Collected first: removing while iterating would skip nodes.
        std::vector<DOMElement*> doomed;
        LxContentNodeFilterByIndex filter(nodeIds);
        DOMNodeIterator* nodes = mDocument->createNodeIterator(mDocument->getDocumentElement(),
                                                               DOMNodeFilter::SHOW_ELEMENT, &filter, true);
        for (DOMNode* node = nodes->nextNode(); node; node = nodes->nextNode())
            doomed.push_back(static_cast<DOMElement*>(node));
        nodes->release();
        // All detached first: an element released with an enclosing one would be gone.
        for (DOMElement* element : doomed)
            element->getParentNode()->removeChild(element);
        // If 4 encloses 9 and both are listed, 4 has left the tree and 9 has left 4 by now, so
        // each release frees only its own subtree.
        for (DOMElement* element : doomed)
            element->release();
    }
    mModified = true;
}

void LxXMLContent::ReplaceContent(const LxXMLContent& other)
{
    if (!GetDocument() || !other.GetDocument())
        return;
    DOMElement* theirs = other.mDocument->getDocumentElement();
    DOMElement* mine = mDocument->getDocumentElement();
    if (!theirs)
        return;
    // A node belongs to the document that made it, so the other root cannot be inserted directly;
    // the deep import makes a copy owned by this document.
    DOMNode* copy = mDocument->importNode(theirs, true);
    // A document can hold only one root element, so the old one is exchanged in a single step and
    // then released.
    if (mine)
        mDocument->replaceChild(copy, mine)->release();
    else
        mDocument->appendChild(copy);
    // New ids must continue from the copied root's counter. If the copy has no readable "lastid",
    // the previous counter stays.
    ReadLastId();
}

void LxXMLContent::MapNodeIds(const LxXMLContent& other, std::map<int32_t, int32_t>& out) const
{
    // GetDocument brings a parked DOM back first, which is why mDocument can be used directly
    // after it.
    DOMElement* mine = GetDocument() ? mDocument->getDocumentElement() : nullptr;
    DOMElement* theirs = other.GetDocument() ? other.mDocument->getDocumentElement() : nullptr;
    if (mine && theirs)
        MapElements(mine, theirs, out);
}

bool LxXMLContent::RemoveDocumentId(int32_t id)
{
    // Removing an id that is not listed changes nothing; the result still tells whether the set is
    // empty.
    mDocumentIds.erase(id);
    return mDocumentIds.empty();
}

bool LxXMLContent::Write(OvSerializer& out)
{
    // The order of the fields is the record format and must stay in step with Read, which reads
    // the third number and ignores it.
    if (!out.WriteInt32(mObjectType) || !out.WriteInt32(mObjectId) || !out.WriteInt32(0))
        return false;
    std::vector<uint8_t> xml;
    if (!Serialize(xml))
        xml.clear(); // written as an empty block: reads back without DOM
    if (!out.WriteBlock(xml.data(), static_cast<int32_t>(xml.size())))
        return false;
    if (!out.WriteBlock(mSchema.data(), static_cast<int32_t>(mSchema.size())) || !out.WriteWString(mName) ||
        !out.WriteBool(mModified) || !out.WriteInt32(static_cast<int32_t>(mDocumentIds.size())))
        return false;
    for (int32_t id : mDocumentIds)
        if (!out.WriteInt32(id))
            return false;
    return out.WriteBool(mStale);
}

namespace {

// A length-prefixed byte block; a length beyond the data left fails before anything
// is allocated.
bool ReadByteBlock(OvSerializer& in, std::vector<uint8_t>& out)
{
    uint32_t length = 0;
    // Comparing with the bytes remaining keeps a damaged length from causing a huge allocation.
    if (!in.ReadLength(length) || length > in.Remaining())
        return false;
    std::vector<uint8_t> bytes(length);
    if (length && !in.ReadBytes(bytes.data(), length))
        return false;
    // `out` changes only when the whole block was read.
    out.swap(bytes);
    return true;
}

} // namespace

// Members are filled as the record is read, so after a false return the content may hold a mixture
// of new and old values.
bool LxXMLContent::Read(OvSerializer& in)
{
    int32_t ignored = 0;
    if (!in.ReadInt32(mObjectType) || !in.ReadInt32(mObjectId) || !in.ReadInt32(ignored))
        return false;
    std::vector<uint8_t> xml;
    if (!ReadByteBlock(in, xml))
        return false;
    SetDocument(xml.empty() ? nullptr : Parse(xml.data(), xml.size()));
    std::vector<uint8_t> schema;
    if (!ReadByteBlock(in, schema))
        return false;
    mSchema.swap(schema);
    // The schema bytes were replaced without SetSchema, so the loaded form has to be dropped here
    // as well.
    mElementSchema.reset();
    int32_t count = 0;
    if (!in.ReadWString(mName) || !in.ReadBool(mModified) || !in.ReadInt32(count) || count < 0)
        return false;
    // Nothing is reserved from `count`; if it exceeds the data, the loop ends at the first id that
    // cannot be read.
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!in.ReadInt32(id))
            return false;
        mDocumentIds.insert(id);
    }
    return in.ReadBool(mStale);
}

#include "content/COvLxXMLGenerator.h"

#include "content/ContentXmlStream.h"
#include "content/ContentXmlWriter.h"

#include "OvNumberFormat.h"

#include "app/Session.h"
#include "model/TextModel.h"
#include "OvPathConv.h"

#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

using namespace xercesc;

namespace {

// Turns wide text into the UTF-16 that the XML library takes. Values up to 0xFFFF, surrogates
// included, are copied as they are; larger ones become a surrogate pair.
std::u16string ToXml(const std::wstring& s)
{
    std::u16string out;
    out.reserve(s.size());
    for (wchar_t c : s) {
        const auto cp = static_cast<uint32_t>(c);
        if (cp > 0xFFFF) {
            // For 0x1F600, v is 0xF600, which gives the pair 0xD83D, 0xDE00.
            const uint32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// A new content.xml skeleton: "MarletDoc" version "1" with its parts, all empty, in the
// order of Part. Null when the XML library refuses it.
DOMDocument* NewSkeleton(DOMImplementation* implementation)
{
    if (!implementation)
        return nullptr;
    DOMDocument* document = nullptr;
    try {
        document = implementation->createDocument(nullptr, u"MarletDoc", nullptr);
        DOMElement* root = document->getDocumentElement();
        root->setAttribute(u"version", u"1");
        for (const char16_t* name : {u"CONTENT", u"LAYOUT", u"INTERACTIVE", u"ENTITY"})
            root->appendChild(document->createElement(name));
    } catch (const XMLException&) {
        // An exception after createDocument would leave the half-built tree without an owner.
        // Neither exception type derives from the other, so each has its own handler that releases
        // it.
        if (document)
            document->release();
        document = nullptr;
    } catch (const DOMException&) {
        if (document)
            document->release();
        document = nullptr;
    }
    return document;
}

// Empties the parts of a piece already written, so that the document starts the next
// piece as a new skeleton would; false when it holds anything else (it is then replaced).
bool EmptyParts(DOMDocument* document, size_t partCount)
{
    DOMElement* root = document ? document->getDocumentElement() : nullptr;
    // Nodes beside the root would survive the emptying below and turn up in the next piece, so
    // such a document is refused.
    if (!root || root->getPreviousSibling() || root->getNextSibling())
        return false;
    size_t parts = 0;
    for (const DOMNode* n = root->getFirstChild(); n; n = n->getNextSibling(), ++parts)
        if (n->getNodeType() != DOMNode::ELEMENT_NODE)
            return false;
    if (parts != partCount)
        return false;
    try {
        for (DOMNode* part = root->getFirstChild(); part; part = part->getNextSibling())
            while (DOMNode* child = part->getFirstChild())
                part->removeChild(child)->release();
    } catch (const DOMException&) {
        return false;
    }
    return true;
}

} // namespace

// Works on the caller's document, which stays the caller's, or on a new skeleton of its own when
// given null. mOwnsDocument records which, as only an owned document is released by the destructor
// and can be streamed.
COvLxXMLGenerator::COvLxXMLGenerator(DOMDocument* document) : mDocument(document)
{
    mImplementation = DOMImplementationRegistry::getDOMImplementation(u"Core");
    if (!mDocument) {
        mDocument = NewSkeleton(mImplementation);
        mOwnsDocument = mDocument != nullptr;
    }
    host::Session* session = host::Session::Get();
    mDb = session ? session->GetFrontDocument().db : nullptr;
    // Comes after mDb is set, because the UID lists are built for that database.
    ResetWrittenLists();
}

COvLxXMLGenerator::~COvLxXMLGenerator()
{
    DeleteTempFiles();
    if (mDocument && mOwnsDocument)
        mDocument->release();
}

// Switches to streaming. This has to happen before the parts get content, and only with an owned
// document, since WritePiece releases the document and puts another in its place. On false the
// generator goes on building the whole tree.
bool COvLxXMLGenerator::StreamContent()
{
    if (mStream || !mOwnsDocument || !mDocument || !mDocument->getDocumentElement())
        return false;
    for (const DOMElement* part = mDocument->getDocumentElement()->getFirstElementChild(); part;
         part = part->getNextElementSibling())
        if (part->hasChildNodes())
            return false;
    auto stream = std::make_unique<ContentXmlStream>(mDocument);
    // Part values serve as indexes into the stream, mPartElements and mPartBytes, so the stream
    // must have exactly the parts up to kEntityPart.
    if (!stream->IsOpen() || stream->PartCount() != kEntityPart + 1)
        return false;
    mStream = std::move(stream);
    mStreamFailed = false;
    FindPartElements();
    mPartBytes.assign(mPartElements.size(), std::string());
    mPieceMayHoldGraphic = false;
    return true;
}

// The pointers belong to the present document, so this must run again whenever mDocument is
// replaced.
void COvLxXMLGenerator::FindPartElements()
{
    mPartElements.clear();
    const DOMElement* root = mDocument ? mDocument->getDocumentElement() : nullptr;
    for (DOMElement* part = root ? root->getFirstElementChild() : nullptr; part; part = part->getNextElementSibling())
        mPartElements.push_back(part);
}

// Gives -1 for an element that is no part and also without a stream, so callers then take the
// ordinary DOM path.
int COvLxXMLGenerator::PartIndexOf(const DOMNode* parent) const
{
    if (!mStream || !parent)
        return -1;
    const auto found = std::find(mPartElements.begin(), mPartElements.end(), parent);
    return found == mPartElements.end() ? -1 : static_cast<int>(found - mPartElements.begin());
}

void COvLxXMLGenerator::BeginPart(Part part)
{
    if (mStream && !mStream->Begin(part))
        mStreamFailed = true;
}

// Sends the present piece to the stream and readies the document for the next one. Returns the
// element to go on with: the part that held `keepOpen`, or else the part at the index of
// `standIn`, which may by then be an element of a new document. Only that index is carried over,
// so `standIn` should be a part element. Without a stream nothing is written and the given element
// comes back.
DOMElement* COvLxXMLGenerator::WritePiece(DOMElement* standIn, DOMElement* keepOpen)
{
    if (!mStream)
        return keepOpen ? keepOpen : standIn;
    DOMElement* root = mDocument ? mDocument->getDocumentElement() : nullptr;
    if (!root || mPartElements.size() != mPartBytes.size()) {
        mStreamFailed = true;
        return nullptr;
    }
    // Each part's bytes come before its child nodes.
    auto writeBytes = [&](size_t part) {
        if (!mPartBytes[part].empty() && !mStream->AppendBytes(part, mPartBytes[part]))
            mStreamFailed = true;
        mPartBytes[part].clear();
    };
    bool empty = keepOpen == nullptr;
    // Stops at the first part with child nodes; an element to keep open already rules out the
    // short way.
    for (size_t part = 0; empty && part < mPartElements.size(); ++part)
        empty = !mPartElements[part]->hasChildNodes();
    if (empty) {
        // Nothing but bytes: the document serves on as it is.
        for (size_t part = 0; part < mPartBytes.size(); ++part)
            writeBytes(part);
        return standIn;
    }
    // Later GRAPHIC elements check their preview names against these.
    if (mPieceMayHoldGraphic) {
        // Searches the whole piece, so it runs only after NewGraphicElement was used. It must
        // precede the detaching of the kept element, which would take the GRAPHIC elements inside
        // it out of the search.
        DOMNodeList* graphics = root->getElementsByTagName(u"GRAPHIC");
        for (XMLSize_t i = 0; graphics && i < graphics->getLength(); ++i) {
            const auto* graphic = static_cast<const DOMElement*>(graphics->item(i));
            // Kept beyond this piece, while the elements themselves go when the document is
            // emptied or released.
            mWrittenGraphics[graphic->getAttribute(u"preview")].push_back(graphic->getAttribute(u"boxid"));
        }
        mPieceMayHoldGraphic = false;
    }
    // The element kept open leaves its part, is written after the part's other children
    // and stays open in the stream.
    DOMNode* openPart = keepOpen ? keepOpen->getParentNode() : nullptr;
    if (openPart)
        openPart->removeChild(keepOpen);
    size_t part = 0, openIndex = 0, standInIndex = 0;
    bool openInPart = false;
    for (; part < mPartElements.size(); ++part) {
        const DOMElement* e = mPartElements[part];
        if (e == openPart) {
            openIndex = part;
            openInPart = true;
        }
        if (e == standIn)
            standInIndex = part;
        writeBytes(part);
        if (e->hasChildNodes() && !mStream->Append(part, e, &mWrittenAhead))
            mStreamFailed = true;
    }
    // The kept element must be a direct child of a part; with any other parent openInPart stays
    // false and the stream counts as failed.
    if (keepOpen && (!openInPart || !mStream->Open(openIndex, keepOpen, &mWrittenAhead)))
        mStreamFailed = true;
    // The entries are keyed by element address, and a later element may get the address of a
    // released one, so they go before the nodes do. mInstructionRunBytes points into them and is
    // reset along with them.
    mWrittenAhead.clear();
    mInstructionRun = nullptr;
    mInstructionRunParent = nullptr;
    mInstructionRunBytes = nullptr;
    // The document serves the next piece, emptied, for a while: a new one costs more than
    // the piece. What its pieces left in its heap (names, values) goes with it.
    if (keepOpen)
        keepOpen->release();
    // The count rises first, so a document that has reached its limit is replaced without being
    // emptied.
    if (++mPieceUses >= kPieceUsesPerDocument || !EmptyParts(mDocument, kEntityPart + 1)) {
        DOMDocument* next = NewSkeleton(mImplementation);
        // The old document is released only once its successor exists, so after a failure here
        // mDocument still points to a document the destructor can release.
        if (!next) {
            mStreamFailed = true;
            return nullptr;
        }
        mDocument->release();
        mDocument = next;
        mPieceUses = 0;
        FindPartElements();
    }
    if (keepOpen)
        return PartElement(openIndex);
    return standIn ? PartElement(standInIndex) : nullptr;
}

// Part element by index, null past the last one. While streaming it reads the stored pointers;
// otherwise it walks the root's child elements.
DOMElement* COvLxXMLGenerator::PartElement(size_t part) const
{
    if (mStream)
        return part < mPartElements.size() ? mPartElements[part] : nullptr;
    DOMElement* e = mDocument && mDocument->getDocumentElement() ? mDocument->getDocumentElement()->getFirstElementChild()
                                                                 : nullptr;
    for (size_t i = 0; e && i < part; ++i)
        e = e->getNextElementSibling();
    return e;
}

DOMElement* COvLxXMLGenerator::FlushPiece(DOMElement* standIn) { return WritePiece(standIn, nullptr); }

// Writes `element` with the children it has so far and leaves it open in the stream. While
// streaming, the caller gets the part back and appends further children there until CloseKept;
// without a stream it gets `element` itself, so the same calling code serves both ways.
DOMElement* COvLxXMLGenerator::KeepOpen(DOMElement* element) { return element ? WritePiece(nullptr, element) : nullptr; }

DOMElement* COvLxXMLGenerator::CloseKept(Part part, DOMElement* outer)
{
    if (!mStream)
        return outer;
    // Children still waiting in the tree belong inside the open element, so they are written
    // before it is closed.
    FlushPiece();
    if (!mStream->Close(part))
        mStreamFailed = true;
    return PartElement(part);
}

DOMElement* COvLxXMLGenerator::WrittenAhead(const char16_t* name, ContentXmlElementBytes& element)
{
    if (!mStream || !mDocument || element.Failed())
        return nullptr;
    return WrittenAhead(name, element.Take());
}

DOMElement* COvLxXMLGenerator::WrittenAhead(const char16_t* name, std::string bytes)
{
    if (!mStream || !mDocument || bytes.empty())
        return nullptr;
    DOMElement* standIn = nullptr;
    try {
        standIn = mDocument->createElement(name);
    } catch (const DOMException&) {
        return nullptr;
    }
    mWrittenAhead.emplace(standIn, std::move(bytes));
    return standIn;
}

bool COvLxXMLGenerator::AppendAhead(DOMElement* parent, const char16_t* name, ContentXmlElementBytes& element)
{
    if (!mStream || !parent || element.Failed())
        return false;
    return AppendAhead(parent, name, element.Take());
}

bool COvLxXMLGenerator::AppendAhead(DOMElement* parent, const char16_t* name, std::string bytes)
{
    if (!mStream || !parent || bytes.empty())
        return false;
    if (parent == mBoxChildren.box) {
        // The start is noted before the bytes are added, so it is the offset of this child in the
        // common string.
        mBoxChildren.starts.emplace_back(name, mBoxChildren.bytes.size());
        mBoxChildren.bytes += bytes;
        return true;
    }
    if (const int part = PartIndexOf(parent); part >= 0 && !parent->hasChildNodes()) {
        mPartBytes[static_cast<size_t>(part)] += bytes;
        return true;
    }
    DOMElement* standIn = WrittenAhead(name, std::move(bytes));
    if (!standIn)
        return false;
    parent->appendChild(standIn);
    return true;
}

void COvLxXMLGenerator::FlushBoxChildren()
{
    BoxChildren& children = mBoxChildren;
    for (size_t i = 0; children.box && i < children.starts.size(); ++i) {
        const auto [name, start] = children.starts[i];
        // A child ends where the next one starts. Children of 40 and 25 bytes have starts 0 and 40
        // and are cut as 0 to 40 and 40 to 65.
        const size_t end = i + 1 < children.starts.size() ? children.starts[i + 1].second : children.bytes.size();
        try {
            DOMElement* standIn = mDocument->createElement(name);
            mWrittenAhead.emplace(standIn, children.bytes.substr(start, end - start));
            children.box->appendChild(standIn);
        } catch (const DOMException&) {
            mStreamFailed = true; // a child left out: the content is not written
        }
    }
    children.bytes.clear();
    children.starts.clear();
}

// Nodes for a box must be appended through here: gathered bytes are earlier children and have to
// enter the tree first.
void COvLxXMLGenerator::AppendChild(DOMElement* parent, DOMNode* child)
{
    if (!parent || !child)
        return;
    if (parent == mBoxChildren.box)
        FlushBoxChildren();
    parent->appendChild(child);
}

std::string* COvLxXMLGenerator::ContinuedRun(const DOMNode* parent) const
{
    // Still the last child of the same parent: the run goes on (nothing is ever inserted
    // after a node but by appending to its parent).
    if (mStream && mInstructionRun && parent && parent == mInstructionRunParent &&
        mInstructionRun->getNextSibling() == nullptr)
        return mInstructionRunBytes;
    return nullptr;
}

bool COvLxXMLGenerator::StartRun(DOMNode* parent, std::string bytes)
{
    if (!mStream || !mDocument || !parent || parent->getOwnerDocument() != mDocument)
        return false;
    DOMElement* standIn = nullptr;
    try {
        standIn = mDocument->createElement(u"PI");
        parent->appendChild(standIn);
    } catch (const DOMException&) {
        return false;
    }
    mInstructionRun = standIn;
    mInstructionRunParent = parent;
    // Points at the map's own entry, so ContinuedRun's callers extend it in place. The map must
    // therefore keep an entry's address while others are added.
    mInstructionRunBytes = &mWrittenAhead[standIn];
    *mInstructionRunBytes = std::move(bytes);
    return true;
}

// Writes an instruction into the current run or a new one and, while recording, copies its bytes
// to the record. Returns false without a stream, and the caller then has to make a DOM node.
bool COvLxXMLGenerator::AppendInstruction(DOMNode* parent, const std::wstring& target, const std::wstring& data)
{
    bool written = false;
    if (mStream && parent) {
        if (std::string* run = ContinuedRun(parent)) {
            const size_t start = run->size();
            written = ContentXmlWriter::PutInstruction(*run, target, data);
            // Copies just what this call added: if the run grew from 120 to 150 bytes, the last 30
            // go to the record.
            if (written && mRecording)
                mRecord.append(*run, start);
        } else if (std::string bytes; ContentXmlWriter::PutInstruction(bytes, target, data)) {
            // Copied before the move below empties `bytes`. Should StartRun fail, the record is
            // marked as failed anyway.
            if (mRecording)
                mRecord += bytes;
            written = StartRun(parent, std::move(bytes));
        }
    }
    // A record is usable only if each instruction met while recording was written ahead and went
    // to the recorded parent; one exception spoils it until the next StartRecording.
    if (mRecording && (!written || parent != mRecording))
        mRecordFailed = true;
    return written;
}

// Starts a fresh record of the instructions written to `parent`, so AppendRecord can repeat them
// without serializing again. An unfinished earlier record is dropped.
bool COvLxXMLGenerator::StartRecording(const DOMNode* parent)
{
    if (!mStream || !parent)
        return false;
    mRecording = parent;
    mRecord.clear();
    mRecordFailed = false;
    return true;
}

// Ends the recording and hands over its bytes. They are handed over even when the result is false,
// so the caller must test the result before using them.
bool COvLxXMLGenerator::StopRecording(std::string& record)
{
    const bool recorded = mRecording && !mRecordFailed;
    mRecording = nullptr;
    record.swap(mRecord);
    mRecord.clear();
    return recorded;
}

bool COvLxXMLGenerator::AppendRecord(DOMNode* parent, const std::string& record)
{
    if (!mStream || !parent)
        return false;
    if (record.empty())
        return true;
    if (std::string* run = ContinuedRun(parent)) {
        *run += record;
        return true;
    }
    return StartRun(parent, record);
}

DOMElement* COvLxXMLGenerator::NewGraphicElement()
{
    if (!mDocument)
        return nullptr;
    try {
        DOMElement* graphic = mDocument->createElement(u"GRAPHIC");
        // WritePiece looks for GRAPHIC elements only when this is set, so an element made another
        // way could be missing from mWrittenGraphics.
        mPieceMayHoldGraphic = true;
        return graphic;
    } catch (const DOMException&) {
        return nullptr;
    }
}

// True when a piece already written used the same preview name for another box. After "a.png" was
// written for box "12", it is false for "12" and true for "15". Elements still in the present tree
// are not covered.
bool COvLxXMLGenerator::WrittenGraphicClashes(const std::wstring& preview, const std::wstring& boxId) const
{
    const auto found = mWrittenGraphics.find(ToXml(preview));
    if (found == mWrittenGraphics.end())
        return false;
    const std::u16string id = ToXml(boxId);
    return std::any_of(found->second.begin(), found->second.end(), [&](const std::u16string& other) { return other != id; });
}

void COvLxXMLGenerator::AddListener(Listener* listener)
{
    // Adding a listener again moves it to the end, so it is called once, in its latest place. The
    // pointer is not owned and must stay valid while notifications can come.
    auto found = std::find(mListeners.begin(), mListeners.end(), listener);
    if (found != mListeners.end())
        mListeners.erase(found);
    mListeners.push_back(listener);
}

void COvLxXMLGenerator::NotifyGraphicListeners(const host::UIDRef& item, DOMElement* graphic)
{
    for (Listener* listener : mListeners)
        (*listener)(item, graphic);
}

// Visits the descendants of `node` depth first. What the writer returns for a child becomes the
// parent for that child's own children; a null result does not stop the descent, so a writer must
// cope with a null parent.
void COvLxXMLGenerator::WalkChildren(DOMElement* parent, const host::UIDRef& node, ChildWriter writer)
{
    if (!node.db)
        return;
    auto* object = dynamic_cast<host::ModelObject*>(node.db->Instantiate(node.uid));
    if (!object)
        return;
    const std::vector<host::UID> children = object->Children(); // a writer may change the list
    for (host::UID uid : children) {
        const host::UIDRef child(node.db, uid);
        DOMElement* element = (this->*writer)(parent, child);
        WalkChildren(element, child, writer);
    }
}

// Made on first use and shared from then on. With the generator as its sink, its instructions can
// join the runs of the stream.
OvTextStyle& COvLxXMLGenerator::TextStyle()
{
    if (!mTextStyle) {
        mTextStyle = std::make_unique<OvTextStyle>(nullptr);
        mTextStyle->SetContextObject(mDb ? host::TextModel::GetWorkspace(mDb) : nullptr);
        mTextStyle->SetInstructionSink(this);
    }
    return *mTextStyle;
}

void COvLxXMLGenerator::AddHiddenItem(host::UID item)
{
    // The set answers whether the item is known, and the list keeps the order of first arrival
    // without duplicates.
    if (mHiddenItemSet.insert(item).second)
        mHiddenItems.push_back(item);
}

void COvLxXMLGenerator::NoteStoryWritten(host::UID story)
{
    if (mWrittenStorySet.insert(story).second)
        mWrittenStories.push_back(story);
}

// Lists and sets are cleared together; an entry left in a set would keep its item out of the new
// list.
void COvLxXMLGenerator::ResetWrittenLists()
{
    mWrittenStories = host::UIDList(mDb);
    mHiddenItems = host::UIDList(mDb);
    mWrittenStorySet.clear();
    mHiddenItemSet.clear();
}

void COvLxXMLGenerator::DeleteTempFiles()
{
    for (const std::wstring& path : mTempFiles) {
        std::error_code ec;
        // The error_code form keeps a file that cannot be removed from raising an exception, which
        // matters as the destructor runs this too.
        std::filesystem::remove(OvWideToFsPath(path), ec);
    }
    mTempFiles.clear();
}

// Looks at the root's direct children only. While streaming, the element belongs to the present
// piece, so it must be looked up again after a flush.
DOMElement* COvLxXMLGenerator::FindTopElement(const char16_t* name) const
{
    if (!mDocument || !mDocument->getDocumentElement())
        return nullptr;
    for (DOMNode* n = mDocument->getDocumentElement()->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == DOMNode::ELEMENT_NODE && XMLString::equals(n->getNodeName(), name))
            return static_cast<DOMElement*>(n);
    return nullptr;
}

DOMElement* COvLxXMLGenerator::AppendElement(DOMElement* parent, const char16_t* name)
{
    if (!parent || !mDocument)
        return nullptr;
    try {
        DOMElement* e = mDocument->createElement(name);
        AppendChild(parent, e);
        return e;
    } catch (const DOMException&) {
        return nullptr;
    }
}

// Appends an element that has attributes but no content. While streaming it is serialized or taken
// from a small cache with one entry per name; if it cannot be written ahead, it is built in the
// tree. `written` receives the bytes when they went ahead and is emptied when the streaming
// attempt falls back.
void COvLxXMLGenerator::AppendLeaf(DOMElement* parent, const char16_t* name, const LeafAttributes& attributes,
                                   std::string* written)
{
    if (!parent || !mDocument)
        return;
    if (mStream) {
        // The last element of each name: the same attributes make the same bytes.
        LeafBytes* kept = nullptr;
        for (LeafBytes& entry : mLeafBytes)
            if (entry.name == name) {
                kept = &entry;
                break;
            }
        auto sameAttributes = [&](const LeafAttributes& other) {
            if (other.size() != attributes.size())
                return false;
            // Compared in order, since the order of the attributes also shapes the bytes.
            for (size_t i = 0; i < other.size(); ++i)
                if (std::strcmp(other[i].first, attributes[i].first) != 0 || other[i].second != attributes[i].second)
                    return false;
            return true;
        };
        std::string bytes;
        if (kept && !kept->bytes.empty() && sameAttributes(kept->attributes)) {
            bytes = kept->bytes;
        } else {
            // Each unit is narrowed to one char, so element names must be ASCII.
            const std::string asciiName(name, name + std::char_traits<char16_t>::length(name));
            ContentXmlElementBytes out;
            out.Open(asciiName);
            for (const auto& [attribute, value] : attributes)
                out.Attr(attribute, value);
            out.Close();
            bytes = out.Take();
            // Once the cache is full, further names are serialized anew each time; names already
            // in it keep their entry and have it overwritten by the latest attributes.
            if (!kept && mLeafBytes.size() < kLeafNamesKept)
                kept = &mLeafBytes.emplace_back();
            if (kept) {
                kept->name = name;
                kept->attributes = attributes;
                kept->bytes = bytes;
            }
        }
        // Copied before the bytes are moved into AppendAhead.
        if (written)
            *written = bytes;
        if (AppendAhead(parent, name, std::move(bytes)))
            return;
        if (written)
            written->clear();
    }
    SetAttrs(AppendElement(parent, name), attributes);
}

// Attribute names are widened char by char and so must be ASCII. A null element, as AppendElement
// gives on failure, is skipped in SetAttr.
void COvLxXMLGenerator::SetAttrs(DOMElement* element, const LeafAttributes& attributes)
{
    for (const auto& [attribute, value] : attributes) {
        const std::u16string xmlName(attribute, attribute + std::char_traits<char>::length(attribute));
        SetAttr(element, xmlName.c_str(), value);
    }
}

bool COvLxXMLGenerator::HasChildItems(const host::UIDRef& item) const
{
    auto* object = item.db ? dynamic_cast<host::ModelObject*>(item.db->Instantiate(item.uid)) : nullptr;
    return object && !object->Children().empty();
}

// Text joins the same run as instructions, which keeps their order within the parent. Where it
// cannot be written ahead it becomes a text node, and as the new last child that node also ends
// the run.
void COvLxXMLGenerator::AppendText(DOMElement* parent, const std::wstring& text)
{
    if (!parent || !mDocument || text.empty())
        return;
    if (mStream) {
        if (std::string* run = ContinuedRun(parent)) {
            if (ContentXmlWriter::PutText(*run, text))
                return;
        } else if (std::string bytes; ContentXmlWriter::PutText(bytes, text) && StartRun(parent, std::move(bytes))) {
            return;
        }
    }
    parent->appendChild(mDocument->createTextNode(ToXml(text).c_str()));
}

// Null does not always mean failure: it is also the result when the instruction was written ahead
// and no node exists.
DOMNode* COvLxXMLGenerator::AppendPI(DOMElement* parent, const std::wstring& target, const std::wstring& data)
{
    if (!parent || !mDocument)
        return nullptr;
    if (mStream && AppendInstruction(parent, target, data))
        return nullptr; // written ahead
    try {
        DOMNode* pi = mDocument->createProcessingInstruction(ToXml(target).c_str(), ToXml(data).c_str());
        parent->appendChild(pi);
        return pi;
    } catch (const DOMException&) {
        return nullptr;
    }
}

void COvLxXMLGenerator::SetAttr(DOMElement* element, const char16_t* name, const std::wstring& value)
{
    if (element)
        element->setAttribute(name, ToXml(value).c_str());
}

void COvLxXMLGenerator::SetIntAttr(DOMElement* element, const char16_t* name, int64_t value)
{
    SetAttr(element, name, IntText(value));
}

void COvLxXMLGenerator::SetRealAttr(DOMElement* element, const char16_t* name, double value)
{
    SetAttr(element, name, FormatReal6(value));
}

std::wstring COvLxXMLGenerator::FormatReal6(double value) { return FormatFixed6(value); }

std::wstring COvLxXMLGenerator::FormatLayoutReal(double value) { return FormatShortestFixed(value); }

std::wstring COvLxXMLGenerator::IntText(int64_t value) { return FormatInteger(value); }

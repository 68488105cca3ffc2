// The content XML of one server object (above all an EI, object type 6) as a
// reference-counted object owning its DOM. Elements that stand for content nodes carry
// "nodeid", a decimal int32 (0, missing or unparsable: no node id); the root carries
// "lastid", the highest node id handed out. Both plug-ins compile this class and work on
// the same objects, so the data members keep their order. Whoever receives a content
// releases it after use. Main thread only (the count is not atomic); the XML library
// must be initialised.
#pragma once

#include "OvSerializer.h"

#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

class EISchema;
class TernBoundedDomParser;
struct soap;

class LxXMLContent : public OvSerializable {
public:
    // Warnings are ignored; errors and fatal errors end the parse, so a damaged buffer
    // gives no DOM at all.
    class XMLContentErrorHandler : public XERCES_CPP_NAMESPACE_QUALIFIER HandlerBase {
    public:
        void warning(const XERCES_CPP_NAMESPACE_QUALIFIER SAXParseException&) override {}
        void error(const XERCES_CPP_NAMESPACE_QUALIFIER SAXParseException& e) override { throw e; }
        void fatalError(const XERCES_CPP_NAMESPACE_QUALIFIER SAXParseException& e) override { throw e; }
    };

    // A parser kept for many parses: making and destroying one costs about half of what
    // parsing a content of one EI does. Made on first use; main thread only, and gone
    // before the XML library is shut down.
    class SharedParser {
    public:
        SharedParser();
        ~SharedParser();
        SharedParser(const SharedParser&) = delete;
        SharedParser& operator=(const SharedParser&) = delete;
        // Destroys the parser (the next parse makes another).
        void Reset();

    private:
        friend class LxXMLContent;
        std::unique_ptr<TernBoundedDomParser> mParser;
    };

    // No DOM, schema or name, not dirty, not stale, last node id 0, one reference.
    LxXMLContent(int32_t objectType, int32_t objectId, int32_t eiRecordValue = 0);
    LxXMLContent(const LxXMLContent&) = delete;
    LxXMLContent& operator=(const LxXMLContent&) = delete;

    // Record: type, id, 0, serialised XML (empty block without DOM), schema, name, dirty,
    // document ids, stale. Reference count and EI record value are not part of it. An
    // XML block that does not parse leaves the content without DOM and does not fail
    // the read. Both stop at the first failing serializer call.
    [[nodiscard]] bool Write(OvSerializer& out) override;
    [[nodiscard]] bool Read(OvSerializer& in) override;

    void AddRef() { ++mReferences; }
    // At zero the object deletes itself.
    void Release();
    int32_t GetReferenceCount() const { return mReferences; }

    int32_t GetObjectType() const { return mObjectType; }
    int32_t GetObjectId() const { return mObjectId; }
    int32_t GetEiRecordValue() const { return mEiRecordValue; }

    // Null when none was parsed. A parked content is parsed again here.
    XERCES_CPP_NAMESPACE_QUALIFIER DOMDocument* GetDocument() const;
    // Releases the DOM held and takes ownership of `document` (may be null); reads the
    // last node id from a non-null one.
    void SetDocument(XERCES_CPP_NAMESPACE_QUALIFIER DOMDocument* document);

    const std::vector<uint8_t>& GetSchema() const { return mSchema; }
    void SetSchema(const uint8_t* bytes, size_t length);
    const std::wstring& GetName() const { return mName; }
    void SetName(const std::wstring& name) { mName = name; }

    void SetModified(bool modified) { mModified = modified; }
    bool IsModified() const { return mModified; }
    // The server's copy changed: the content manager fetches it again.
    void SetStale(bool stale) { mStale = stale; }
    bool IsStale() const { return mStale; }

    // UTF-8 content XML parsed without validation, schema, DTD or external entities; a
    // document type declaration, elements nested deeper than 256 levels or an element
    // with more than 1,000 attributes fail the parse (TernBoundedDomParser). Null on any
    // failure; the caller owns the result. With `shared`, its parser does the parse (the
    // same document results).
    XERCES_CPP_NAMESPACE_QUALIFIER DOMDocument* Parse(const uint8_t* data, size_t length,
                                                      SharedParser* shared = nullptr);
    // Parses and keeps the result (possibly null) in place of the DOM held; false
    // (without DOM then) when the bytes do not parse.
    [[nodiscard]] bool LoadXml(const uint8_t* data, size_t length, SharedParser* shared = nullptr);
    // The root's "lastid" into the last node id; unchanged when missing or not a number.
    void ReadLastId();

    // Serialises the DOM as UTF-8 with line feeds and carriage returns written as
    // "&#xA;" and "&#xD;". The buffer is the caller's: from soap_malloc of `ctx` when
    // given (freed with the context), else from malloc (free it). False, with nothing
    // allocated, without DOM or when serialisation fails.
    [[nodiscard]] bool Serialize(uint8_t*& buffer, int32_t& length, struct soap* ctx) const;
    // The same into a vector.
    [[nodiscard]] bool Serialize(std::vector<uint8_t>& out) const;
    // Only with a DOM and local changes: sends the serialised DOM to the server with
    // SCImportContent (errors shown to the user). True, and no longer dirty, only when
    // the command succeeded.
    [[nodiscard]] bool SaveToServer();

    // Keeps the content as its serialised XML instead of a DOM (a DOM costs some tens of
    // kilobytes, the text about what it says) until the DOM is asked for again; every
    // pointer into the DOM is invalid afterwards. Serialising a parked content gives the
    // kept text unchanged. False, with the DOM kept, without a DOM or when it does not
    // serialise.
    bool Park();
    bool IsParked() const { return mParked; }
    // A parked content gets its DOM back here, parsed by `shared`'s parser, as any
    // reader of the DOM would have it back.
    void Unpark(SharedParser& shared) const { Unpark(&shared); }

    // Takes the next node id (also without DOM) and writes it as the root's "lastid".
    int32_t NewNodeId();
    // The first element in document order whose "nodeid" is `nodeId`; null when none.
    XERCES_CPP_NAMESPACE_QUALIFIER DOMElement* FindNode(int32_t nodeId) const;
    // A new element `name` (not inserted) with the next node id as "nodeid" (the root's
    // "lastid" follows, when there is a root) and the attributes the content's schema
    // declares for the name, with their declared values; a declared "nodeid" never
    // overrides the counter. Null without DOM or when the name is not a valid element
    // name (the counter is then left alone). The schema is loaded on the first call and
    // kept until the schema changes. Does not mark the content modified.
    XERCES_CPP_NAMESPACE_QUALIFIER DOMElement* CreateElement(const std::wstring& name);
    // CreateElement appended as the root's last child; marks the content modified. Null
    // without DOM, without root, or when CreateElement gives none.
    XERCES_CPP_NAMESPACE_QUALIFIER DOMElement* CreateChildNode(const std::wstring& name);
    // Removes from every element with that node id all children except elements that
    // carry "nodeid"; returns the first such element, null when none.
    XERCES_CPP_NAMESPACE_QUALIFIER DOMElement* ClearNodeContent(int32_t nodeId);
    // Removes and releases every element whose node id is in the set; marks the content
    // dirty either way.
    void RemoveNodes(const std::set<int32_t>& nodeIds);
    // With a DOM on both sides: this root becomes a deep copy of the other's root, and
    // the last node id is read again. `other` is not changed.
    void ReplaceContent(const LxXMLContent& other);
    // Pairs (node id here -> node id of the element at the same place in `other`):
    // elements match by name and by ordinal among same-name siblings, from the roots
    // down; nothing below two elements of different names. A matched element here
    // without a readable "nodeid" is skipped (with what lies below it).
    void MapNodeIds(const LxXMLContent& other, std::map<int32_t, int32_t>& out) const;

    // Ids of the documents (system document ids) that use this content.
    void AddDocumentId(int32_t id) { mDocumentIds.insert(id); }
    // True when no document id is left.
    bool RemoveDocumentId(int32_t id);
    bool HasDocumentId(int32_t id) const { return mDocumentIds.count(id) != 0; }
    const std::set<int32_t>& GetDocumentIds() const { return mDocumentIds; }

protected:
    ~LxXMLContent() override;

private:
    // A parked content gets its DOM back; text that no longer parses stays parked (and
    // is still what Serialize gives), without a DOM.
    void Unpark(SharedParser* shared = nullptr) const;

    int32_t mObjectType;
    int32_t mObjectId;
    mutable XERCES_CPP_NAMESPACE_QUALIFIER DOMDocument* mDocument = nullptr;
    std::vector<uint8_t> mSchema;
    std::wstring mName;
    bool mModified = false;
    int32_t mLastNodeId = 0;
    int32_t mReferences = 1;
    std::set<int32_t> mDocumentIds;
    bool mStale = false;
    int32_t mEiRecordValue;
    XMLContentErrorHandler mErrorHandler;
    mutable bool mParked = false;
    mutable std::vector<uint8_t> mParkedXml; // the serialised DOM while parked
    std::unique_ptr<EISchema> mElementSchema; // CreateElement's defaults; null until first asked
};

// The node id an element carries in "nodeid": 0 when it has none or it is not a strict
// decimal int32.
int32_t LxContentNodeId(const XERCES_CPP_NAMESPACE_QUALIFIER DOMElement* element);

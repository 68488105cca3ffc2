// An EI's content XML as a reference-counted object: the DOM document, the ids of the
// documents that use it and whether it has local changes not yet sent to the server.
// Elements that stand for content nodes carry "nodeid", a decimal int32 (0, missing or
// unparsable: no node id). Whoever receives a content releases it after use. Main thread
// only; the XML library must be initialised.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <set>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

class LxXMLContent {
public:
    // An empty content (no DOM, not modified) with one reference.
    LxXMLContent(int32_t objectType, int32_t objectId, int32_t eiRecordValue = 0);
    LxXMLContent(const LxXMLContent&) = delete;
    LxXMLContent& operator=(const LxXMLContent&) = delete;

    void AddRef() { ++mReferences; }
    // Deletes the content when the count reaches 0.
    void Release();
    int32_t GetReferenceCount() const { return mReferences; }

    int32_t GetObjectType() const { return mObjectType; }
    int32_t GetObjectId() const { return mObjectId; }
    int32_t GetEiRecordValue() const { return mEiRecordValue; }

    // Null when none was parsed.
    XERCES_CPP_NAMESPACE_QUALIFIER DOMDocument* GetDocument() const { return mDocument; }
    // Releases the DOM held and takes ownership of `document` (may be null).
    void SetDocument(XERCES_CPP_NAMESPACE_QUALIFIER DOMDocument* document);
    // Parses UTF-8 content XML (no validation, no DTD or external entity loading) and
    // keeps the result in place of the DOM held; false, without DOM then, when it does not
    // parse.
    [[nodiscard]] bool LoadXml(const uint8_t* data, size_t length);
    // The DOM as UTF-8 bytes; false without DOM or when it cannot be serialised.
    [[nodiscard]] bool Serialize(std::vector<uint8_t>& out) const;

    // The first element in document order whose "nodeid" is `nodeId`; null when none.
    XERCES_CPP_NAMESPACE_QUALIFIER DOMElement* FindNode(int32_t nodeId) const;

    void SetModified(bool modified) { mModified = modified; }
    bool IsModified() const { return mModified; }

    // Ids of the documents (system document ids) that use this content.
    void AddDocumentId(int32_t id) { mDocumentIds.insert(id); }
    bool HasDocumentId(int32_t id) const { return mDocumentIds.count(id) != 0; }
    const std::set<int32_t>& GetDocumentIds() const { return mDocumentIds; }

protected:
    virtual ~LxXMLContent();

private:
    int32_t mObjectType;
    int32_t mObjectId;
    XERCES_CPP_NAMESPACE_QUALIFIER DOMDocument* mDocument = nullptr;
    bool mModified = false;
    int32_t mReferences = 1;
    std::set<int32_t> mDocumentIds;
    int32_t mEiRecordValue;
};

// The node id an element carries in "nodeid": 0 when it has none or it is not a strict
// decimal int32.
int32_t LxContentNodeId(const XERCES_CPP_NAMESPACE_QUALIFIER DOMElement* element);

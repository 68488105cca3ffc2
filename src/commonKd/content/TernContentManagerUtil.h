// The EI package of one document for the editor application: a gzip-compressed pax tar
// (".terne") with document.xml (spreads, pages and the list of EI files), then for each EI
// (ascending id) its layout file "LAY-<n>.xml" and its content file "EI-<n>.xml", each
// preceded by the preview images made while it was written ("previews\<name>", a
// backslash in the entry name for the editor application). n is the EI's original id.
// Content files keep the node structure of each EI's content, with the text, pictures and
// formulas of the nodes taken afresh from the tagged page items and text. Main thread only;
// an object lives for one operation of its caller. The XML library must be initialised.
#pragma once

#include "content/COvLxXMLGenerator.h"
#include "content/EISchema.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "model/TextRange.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class LxDocument;
class TernCompression;

class TernContentManagerUtil : public COvLxXMLGenerator::Listener {
public:
    // One node of an EI's content: the element's name, node id, kind and the attributes it
    // keeps (all but "nodeid", "nodeType" and "lastid"); GRAPHIC and TABLEGRAPHIC elements
    // are not part of the tree.
    class EITreeItem {
    public:
        EITreeItem(int32_t nodeId, int32_t kind, const std::wstring& name, const std::wstring& text)
            : nodeId(nodeId), kind(kind), name(name), text(text)
        {
        }
        virtual ~EITreeItem();
        EITreeItem(const EITreeItem&) = delete;
        EITreeItem& operator=(const EITreeItem&) = delete;

        int32_t nodeId;
        int32_t kind;
        std::wstring name;
        std::map<std::string, std::wstring> attributes; // UTF-8 name -> value
        std::wstring text;                               // kept for kinds 6 and 7 only
        EITreeItem* parent = nullptr;
        std::vector<EITreeItem*> children; // owned
    };

    // The node tree of one EI's content with its schema (for the default attributes).
    class EITree {
    public:
        EITree() = default;
        virtual ~EITree();
        EITree(const EITree&) = delete;
        EITree& operator=(const EITree&) = delete;

        // Builds the tree of `document`; a document element without a valid "lastid" leaves
        // the tree without items.
        static void Build(EITree& tree, xercesc::DOMDocument* document);
        static void BuildChildren(EITree& tree, EITreeItem* parent, xercesc::DOMElement* element);
        // A new element for `item`: the schema's declared attributes, the kept ones, "nodeid".
        xercesc::DOMElement* CreateElement(xercesc::DOMDocument* document, const EITreeItem& item) const;

        std::map<int32_t, EITreeItem*> items; // by node id; the last of equal ids wins
        EITreeItem* root = nullptr;           // owned
        EISchema schema;
        int32_t lastId = 0;
        int32_t contentKind = 0; // 1: an image EI
        int32_t contentId = 0;
        int32_t objectId = 0;
    };

    // The node kind of a "nodeType" value (exact match): structure 1, text 2, image 3,
    // table 4, math 5, external 6, manual 7, geometry 8, anything else (or null) 0.
    static int32_t ParseNodeType(const XMLCh* value);

    // `document` is not owned and must outlive the object.
    TernContentManagerUtil(LxDocument* document, int32_t relatedDocumentId);
    ~TernContentManagerUtil() override;
    TernContentManagerUtil(const TernContentManagerUtil&) = delete;
    TernContentManagerUtil& operator=(const TernContentManagerUtil&) = delete;

    // Writes a new package into the local repository's temporary folder. False, and no file
    // left, when document.xml could not be built or the archive could not be opened, an
    // entry written or the archive closed. The path is then GetPackagePath().
    [[nodiscard]] bool WriteEiPackage();
    const std::wstring& GetPackagePath() const { return mPackagePath; }
    int32_t GetRelatedDocumentId() const { return mRelatedDocumentId; }
    void SetRelatedDocumentId(int32_t id) { mRelatedDocumentId = id; }
    // Asks the server for a new related editor document of the document, writes the EI
    // package under its id and uploads it (TernRelatedEditorDocument). True when uploaded.
    [[nodiscard]] bool CreateRelatedEditorDocument();
    // A fresh "xxxx-xxxx-xxxx-xxxx.terne" path (random lowercase hex) in the temporary folder.
    static std::wstring MakeTempPackageName();
    // The local repository's temporary folder of the logged-in user.
    static std::wstring TempFolder();

    // The cached tree of an EI, built on first use; never null.
    EITree* GetEITree(int32_t eiId);

    // document.xml and layout files.
    void WriteEiLayout(xercesc::DOMElement* root);
    void WriteLayoutFile(xercesc::DOMElement* root, int32_t eiId, int32_t originalId, int32_t objectType,
                         int32_t objectId);
    void WriteItem(const LxPageItem& item, xercesc::DOMElement* parent, int32_t objectType, int32_t objectId);
    void WriteStoryOwnedItems(const LxPageItem& frame, xercesc::DOMElement* parent, int32_t objectType,
                              int32_t objectId);
    void WriteTextFlow(const LxPageItem& frame, xercesc::DOMElement* textFlows);
    void WriteRangeTables(const LxPageItem& frame, const host::RangeData& range, xercesc::DOMElement* node);
    uint32_t GetTextFlowId(const LxPageItem& frame);
    int32_t GetSpreadIndex(const LxPageItem& item) const;
    void MapEiFirstPages(std::map<int32_t, LxPage>& pages) const;

    // Content files.
    void WriteEiContent(EITree& tree, xercesc::DOMElement* parent, const EITreeItem& item);
    void WriteImageEiContent(int32_t eiId, xercesc::DOMElement* content, int32_t objectType, int32_t objectId);
    void WriteTextNode(xercesc::DOMElement* element, int32_t eiObjectId, int32_t nodeId);
    void WriteImageNode(xercesc::DOMElement* element, int32_t eiObjectId, int32_t nodeId);
    void WriteMathNode(xercesc::DOMElement* element, int32_t eiObjectId, int32_t nodeId);
    void WriteItemGraphic(const LxPageItem& item, xercesc::DOMElement* parent, int32_t objectType, int32_t objectId);
    void WriteInlineItemGraphic(const LxPageItem& frame, xercesc::DOMElement* parent, int32_t objectType,
                                int32_t objectId);
    void WriteTaggedText(const LxPageItem& frame, xercesc::DOMElement* parent, const host::RangeData& range,
                         int32_t objectType, int32_t objectId);

    // Makes the preview of each GRAPHIC element written while a package is written and adds
    // it to the package with the preview attributes; "preview" empty when none was made.
    void OnXMLNode(const host::UIDRef& item, xercesc::DOMElement* graphic);
    void operator()(const host::UIDRef& item, xercesc::DOMElement* graphic) override { OnXMLNode(item, graphic); }

private:
    // Adds one entry while a package is written; a failed entry marks the package failed.
    void AddEntry(const std::wstring& name, const std::vector<uint8_t>& bytes);
    // Adds the file as a preview entry and deletes it; false when it is not a regular file.
    bool AddPreviewFile(const std::wstring& name);
    // The item's preview name when it is a plain file name, else a new "inl_<uuid>.png"
    // stored on the item.
    static std::wstring EnsurePreviewName(LxPageItem& item);

    LxDocument* mDocument;
    std::map<int32_t, EITree*> mTrees; // owned
    int32_t mRelatedDocumentId;
    uint32_t mNextTextFlow = 0;
    uint32_t mLastBoxId = 0;
    int32_t mAuxId = 0;
    int32_t mFirstPageId = 0;
    std::wstring mPackagePath;
    TernCompression* mArchive = nullptr; // only while WriteEiPackage runs
    bool mArchiveFailed = false;
    // While an inline GRAPHIC gets its own attributes, its preview waits for them.
    bool mHoldPreviews = false;
    std::vector<std::pair<host::UIDRef, xercesc::DOMElement*>> mHeldPreviews;
};

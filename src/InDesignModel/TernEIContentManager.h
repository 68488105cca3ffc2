// TernCore's EI content manager on the session's workspace. An update maps the nodes of
// an EI's cached content to those of its new content, empties the EI's tagged text,
// writes every node with content again through a content updater (copying a frame or a
// story for a new node from a placed node of its name nearby), and removes the inline
// items and frames nothing uses any more. It listens to the updater for the page items
// it creates. Main thread only; the working maps live from one update to the next.
#pragma once

#include "document/ITernEIContentManager.h"
#include "content/TernBaseContentUpdater.h"
#include "TernEIAnchorIndex.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMProcessingInstruction.hpp>

#include <deque>
#include <map>
#include <memory>
#include <utility>

class LxDocument;

class TernEIContentManager : public host::CPMUnknown<ITernEIContentManager>, public TernBaseContentUpdater::Listener {
public:
    explicit TernEIContentManager(host::HostObject* boss);
    ~TernEIContentManager() override;

    bool UpdateEi(int32_t documentId, xercesc::DOMDocument* content, int32_t documentType, int32_t eiId,
                  int32_t eiRecordValue) override;
    bool PlaceEis(int32_t documentId, int32_t sourceEiId, int32_t documentType, int32_t targetEiId) override;
    void GetBoxOverflowInfo(int32_t documentId, int32_t eiId, std::vector<overflow>& out) override;
    void VisitBoxOverflows(int32_t documentId, const std::vector<int32_t>& eiIds,
                           const OverflowVisitor& each) override;
    void CopyEiContent(int32_t sourceEiId, int32_t targetEiId, const host::UIDList& items,
                       std::set<int32_t>& newNodeIds) override;
    void FilterNodes(int32_t eiId, const std::set<int32_t>& nodeIds) override;
    LxXMLContent* GetEiContent(int32_t eiId) override;
    void SetContext(bool fromPackage, const std::wstring& packagePath, const std::wstring& previewFolder) override;

    // A non-zero node id now stands for `item` (a graphic placement).
    void ItemCreated(const host::UIDRef& item, int32_t nodeId) override;

    // One insertion point of an EI's current content.
    struct InsPointRecord {
        int32_t eiId = 0;
        int32_t status = 0; // the document's EI status of that id (0 without entry)
        bool paired = false;
    };
    // A source EI whose server content goes into the items of a target EI, with the
    // source EIs of the levels above it (cycle and depth guard).
    struct WorkPair {
        int32_t source = 0;
        int32_t target = 0;
        std::vector<int32_t> chain;
    };
    // Deepest nesting placed; a deeper pair is dropped and logged.
    static constexpr size_t kMaxNesting = 32;

    // One record per "TernINSPOINT" of `dom` whose data is "1:<id>[:...]", in document order.
    static void CollectInsertionPoints(xercesc::DOMDocument* dom, const LxDocument& document,
                                       std::vector<InsPointRecord>& records);
    // Pairs the insertion points of `dom` with the records (same status, first unpaired;
    // all paired: a copy of the last one's EI), rewrites their data to "1:<document EI>" and
    // appends the pairs to `next` (each with `pair`'s chain plus its source); insertion
    // points without a record of their status are removed, as are those whose pair would
    // close a cycle or go deeper than kMaxNesting.
    void PairInsertionPoints(xercesc::DOMDocument* dom, LxDocument& document, std::vector<InsPointRecord>& records,
                             const WorkPair& pair, std::vector<WorkPair>& next);

    // Where a node is placed: a story (text) or a frame (null for an inline frame).
    struct Placement {
        host::UIDRef target;
        host::UID paragraphStyle = host::kInvalidUID;
        bool isText = false;
    };
    const std::map<int32_t, Placement>& GetPlacedNodes() const { return mPlaced; }
    // Steps of the anchor searches of the last content walk (a count, for tests of the cost).
    uint64_t GetAnchorSearchSteps() const { return mAnchors.Steps(); }

private:
    // The checks and rewrites of one EI update; `current` already holds the new content.
    void UpdateEiFromXML(LxDocument& document, int32_t eiId, LxXMLContent& content,
                         const std::map<int32_t, int32_t>& idMap, bool deleteMissingItems);
    // Throws "Content locked" when an item of the EI has its content locked.
    static void CheckContentLock(const LxDocument& document, int32_t eiId);
    // Empties the story's tagged ranges (keeping inline anchors) and records the placements
    // of mapped nodes and the story's cleanup entry.
    void EmptyTaggedText(const host::UIDRef& story, const std::map<int32_t, int32_t>& idMap);
    void ApplyContent(LxDocument& document, LxXMLContent& content);
    void Walk(xercesc::DOMElement* element);
    void Place(xercesc::DOMElement* element, int32_t nodeId);
    // The placement a new node is copied from; null when none (TernEIAnchorIndex::Find
    // says which). The index is built on the first search of a walk.
    const Placement* FindAnchor(xercesc::DOMElement* element);
    void RemoveUnusedInlines();
    void DeleteFramesOfEmptiedStories();
    void ResetWorkingState(int32_t eiId, int32_t documentType);

    struct StoryCleanup {
        host::UIDRef story;
        std::set<host::UID> inlines; // inline items no longer used, unless the update reuses them
    };
    using CopyList = std::vector<std::pair<host::UIDRef, host::UIDRef>>; // (anchor story, copy)

    std::unique_ptr<TernBaseContentUpdater> mUpdater;
    std::map<int32_t, Placement> mPlaced;
    TernEIAnchorIndex mAnchors; // over the content being walked
    int32_t mEiId = 0;
    int32_t mDocumentType = 0;
    std::set<int32_t> mMatched;
    std::deque<CopyList> mDuplicateGeometry;
    std::map<host::UID, StoryCleanup> mCleanup;
    bool mFromPackage = false;
    std::wstring mPackagePath;
    std::wstring mPreviewFolder;
};

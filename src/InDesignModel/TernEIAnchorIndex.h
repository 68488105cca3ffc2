// The search for the placed node a new node of an EI's content is copied from, over an
// index built once per content walk. For each element of the DOM it keeps the position in
// document order, the end of its subtree, its parent and its previous sibling of the same
// name; the elements whose node id has a placement go into two ordered sets, one per
// (parent name, name) and one per path of names from the document element. A search is a
// few set look-ups and one climb up the element's ancestors, whatever the number of
// same-named nodes. Elements added to the DOM after Build are not indexed; none may be
// removed or moved while the index is in use.
#pragma once

#include <xercesc/dom/DOMElement.hpp>

#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

class TernEIAnchorIndex {
public:
    // Indexes the tree of `root`; `placed(nodeId)` tells whether a node id has a placement.
    void Build(xercesc::DOMElement* root, const std::function<bool(int32_t)>& placed);
    void Clear();
    bool IsBuilt() const { return mBuilt; }

    // Node id `nodeId` now has a placement: its elements become anchors.
    void Placed(int32_t nodeId);

    // The element whose placement `element` is copied from; null when none. First the
    // nearest preceding sibling of the same name, alone: it when placed. Then, one ancestor
    // at a time from the grandparent up, the last placed descendant of that ancestor with
    // the element's name: at the grandparent one whose parent is named like the element's
    // parent; higher up one whose ancestors up to that one are named like the element's.
    xercesc::DOMElement* Find(const xercesc::DOMElement* element) const;

    // Set look-ups and ancestor steps the searches took since Build (for tests of the cost).
    uint64_t Steps() const { return mSteps; }

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    struct Node {
        xercesc::DOMElement* element = nullptr;
        uint32_t parent = kNone;
        uint32_t end = 0;        // last position of the subtree
        uint32_t previous = kNone; // previous sibling of the same name
        uint32_t name = 0;
        uint32_t parentAndName = kNone; // key of (parent name, name); none for the root
        uint32_t path = 0;              // key of the names from the root down to this one
        int32_t nodeId = 0;
        bool placed = false;
    };

    void AddAnchor(uint32_t position);
    // The placed elements of a key (empty when none).
    static const std::set<uint32_t>& AnchorsOf(const std::unordered_map<uint32_t, std::set<uint32_t>>& anchors,
                                               uint32_t key);
    // The last position of `anchors` in (after, upTo], other than `skip`; kNone when none.
    uint32_t LastWithin(const std::set<uint32_t>& anchors, uint32_t after, uint32_t upTo, uint32_t skip) const;

    bool mBuilt = false;
    std::vector<Node> mNodes; // in document order
    std::unordered_map<const xercesc::DOMElement*, uint32_t> mPosition;
    std::unordered_map<int32_t, std::vector<uint32_t>> mWaiting; // node id -> unplaced elements
    // Key -> positions of its placed elements; keys without any have no entry.
    using Anchors = std::unordered_map<uint32_t, std::set<uint32_t>>;
    Anchors mByParentAndName;
    Anchors mByPath;
    mutable uint64_t mSteps = 0;
};

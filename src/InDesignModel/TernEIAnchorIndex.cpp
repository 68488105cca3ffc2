/*
 * Finds the placed element that a given element of a content tree can be copied from. Build walks
 * the tree once and numbers the elements in document order, so a subtree is the interval from a
 * position to its end and a descendant test is a range check. Names, pairs of names and whole
 * paths become small integers that serve as set keys. Elements with a placement enter the ordered
 * sets at once, the others wait under their node id until Placed moves them. Build must run before
 * Find, which returns null for an element it does not know.
 */
#include "TernEIAnchorIndex.h"

#include "ContentManager/LxXMLContent.h"

#include <string>
#include <utility>

namespace {

// Interns pairs of ids as consecutive ids.
class PairKeys {
public:
    uint32_t Of(uint32_t first, uint32_t second)
    {
        const uint64_t key = (uint64_t(first) << 32) | second;
        // The size is read before the insertion, so the first pair gets 0, the next new one 1;
        // emplace leaves a known pair alone and returns its id.
        return mKeys.emplace(key, static_cast<uint32_t>(mKeys.size())).first->second;
    }
private:
    std::unordered_map<uint64_t, uint32_t> mKeys;
};

} // namespace

void TernEIAnchorIndex::Clear()
{
    mBuilt = false;
    mNodes.clear();
    mPosition.clear();
    mWaiting.clear();
    mByParentAndName.clear();
    mByPath.clear();
    mSteps = 0;
}

void TernEIAnchorIndex::Build(xercesc::DOMElement* root, const std::function<bool(int32_t)>& placed)
{
    Clear();
    // Set before the null check: a null root counts as built, with nothing to find.
    mBuilt = true;
    if (!root)
        return;
    std::unordered_map<std::u16string, uint32_t> names;
    PairKeys parentAndName, paths;

    // Document order without recursion: children are pushed last to first.
    std::vector<std::pair<xercesc::DOMElement*, uint32_t>> stack{{root, kNone}};
    while (!stack.empty()) {
        const auto [element, parent] = stack.back();
        stack.pop_back();
        const auto position = static_cast<uint32_t>(mNodes.size());
        Node node;
        node.element = element;
        node.parent = parent;
        node.end = position;
        const XMLCh* tag = element->getNodeName();
        node.name = names.emplace(tag ? std::u16string(tag) : std::u16string(), static_cast<uint32_t>(names.size()))
                        .first->second;
        if (parent != kNone) {
            node.parentAndName = parentAndName.Of(mNodes[parent].name, node.name);
            // Adding 1 keeps first value 0 for the root alone. The root's path gets id 0 from (0,
            // name), and its children then use (1, name). Two elements share a path id exactly
            // when their names agree all the way up.
            node.path = paths.Of(mNodes[parent].path + 1, node.name);
        } else {
            node.path = paths.Of(0, node.name);
        }
        node.nodeId = LxContentNodeId(element);
        mNodes.push_back(node);
        mPosition.emplace(element, position);
        for (xercesc::DOMElement* child = element->getLastElementChild(); child;
             child = child->getPreviousElementSibling())
            stack.emplace_back(child, position);
    }
    // Subtree ends, deepest first.
    for (size_t i = mNodes.size(); i-- > 1;) {
        // Children have higher positions than their parent, so going down through the positions a
        // node's end is final before it is passed up. The loop stops before position 0, the root,
        // which has no parent.
        Node& parent = mNodes[mNodes[i].parent];
        if (mNodes[i].end > parent.end)
            parent.end = mNodes[i].end;
    }
    // Previous siblings of the same name: the children of a node follow one another from
    // position + 1, each after the subtree of the one before.
    std::vector<std::pair<uint32_t, uint32_t>> lastOfName(names.size(), {kNone, kNone}); // (parent, child)
    for (uint32_t i = 0; i < mNodes.size(); ++i)
        for (uint32_t child = i + 1; child <= mNodes[i].end; child = mNodes[child].end + 1) {
            // The entry counts only if its parent is i; one left by another parent is overwritten.
            // With children at 1 (subtree end 3) and 4 of the same name under 0, the loop goes
            // from 1 to 3 + 1 = 4 and sets 1 as the previous sibling of 4.
            auto& last = lastOfName[mNodes[child].name];
            if (last.first == i)
                mNodes[child].previous = last.second;
            last = {i, child};
        }

    for (uint32_t i = 0; i < mNodes.size(); ++i) {
        const int32_t id = mNodes[i].nodeId;
        if (id == 0)
            continue;
        if (placed(id))
            AddAnchor(i);
        else
            mWaiting[id].push_back(i);
    }
}

void TernEIAnchorIndex::AddAnchor(uint32_t position)
{
    Node& node = mNodes[position];
    node.placed = true;
    if (node.parentAndName != kNone)
        mByParentAndName[node.parentAndName].insert(position);
    mByPath[node.path].insert(position);
}

void TernEIAnchorIndex::Placed(int32_t nodeId)
{
    const auto waiting = mWaiting.find(nodeId);
    if (waiting == mWaiting.end())
        return;
    for (uint32_t position : waiting->second)
        AddAnchor(position);
    mWaiting.erase(waiting);
}

const std::set<uint32_t>& TernEIAnchorIndex::AnchorsOf(const std::unordered_map<uint32_t, std::set<uint32_t>>& anchors,
                                                      uint32_t key)
{
    static const std::set<uint32_t> kEmpty;
    const auto it = anchors.find(key);
    return it != anchors.end() ? it->second : kEmpty;
}

uint32_t TernEIAnchorIndex::LastWithin(const std::set<uint32_t>& anchors, uint32_t after, uint32_t upTo,
                                       uint32_t skip) const
{
    ++mSteps;
    // Steps back from the last position not above upTo. For {3, 7, 9} with after 2, upTo 9 and
    // skip 9, it passes over 9 and returns 7. As one position at most is skipped, two steps are
    // enough.
    auto it = anchors.upper_bound(upTo);
    while (it != anchors.begin()) {
        --it;
        if (*it <= after)
            return kNone;
        if (*it != skip)
            return *it;
    }
    return kNone;
}

xercesc::DOMElement* TernEIAnchorIndex::Find(const xercesc::DOMElement* element) const
{
    const auto found = mPosition.find(element);
    if (found == mPosition.end())
        return nullptr;
    const uint32_t self = found->second;
    const Node& node = mNodes[self];

    ++mSteps;
    if (node.previous != kNone && mNodes[node.previous].placed)
        return mNodes[node.previous].element;

    // The grandparent: any descendant whose parent has the name of this one's parent.
    const uint32_t parent = node.parent;
    const uint32_t grandparent = parent != kNone ? mNodes[parent].parent : kNone;
    // The root and its direct children have no grandparent, so for them the sibling test above is
    // all there is.
    if (grandparent == kNone)
        return nullptr;
    const Node& top = mNodes[grandparent];
    // The range covers the grandparent's whole subtree, so an anchor behind the element in
    // document order can be chosen too.
    uint32_t hit = LastWithin(AnchorsOf(mByParentAndName, node.parentAndName), grandparent, top.end, self);
    if (hit != kNone)
        return mNodes[hit].element;

    // Higher up: a descendant at this one's depth with its names all the way up. The
    // nearest ancestor holding one holds the anchor before or after this one in document
    // order.
    const std::set<uint32_t>& samePath = AnchorsOf(mByPath, node.path);
    ++mSteps;
    // Together the two bounds leave out the element itself, should it be in the set.
    auto after = samePath.upper_bound(self);
    auto before = samePath.lower_bound(self);
    const uint32_t next = after != samePath.end() ? *after : kNone;
    const uint32_t previous = before != samePath.begin() ? *std::prev(before) : kNone;
    if (next == kNone && previous == kNone)
        return nullptr;
    for (uint32_t up = top.parent; up != kNone; up = mNodes[up].parent) {
        ++mSteps;
        const Node& ancestor = mNodes[up];
        // An ancestor's subtree is an interval around the element, so if it holds an anchor it
        // also holds one of the two nearest. For an ancestor at 2 with end 20, an element at 9 and
        // anchors at 1 and 15, the test succeeds through 15.
        const bool holds = (previous != kNone && previous > up) || (next != kNone && next <= ancestor.end);
        if (!holds)
            continue;
        hit = LastWithin(samePath, up, ancestor.end, self);
        return hit != kNone ? mNodes[hit].element : nullptr;
    }
    return nullptr;
}

// The anchor search of the EI content update: which placed node a new node is copied from,
// on hand-made trees, against a plain search of the whole tree on random ones, and its
// cost among many same-named siblings.
#include "ContentManager/LxXMLContent.h"
#include "TernEIAnchorIndex.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace eianchorindextest {

using xercesc::DOMElement;
using xercesc::DOMNode;

struct DomRelease {
    void operator()(xercesc::DOMDocument* dom) const { dom->release(); }
};
using Dom = std::unique_ptr<xercesc::DOMDocument, DomRelease>;

Dom Parse(const std::string& xml)
{
    auto* parser = new LxXMLContent(6, 0);
    Dom dom(parser->Parse(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
    parser->Release();
    return dom;
}

// Every element of the tree in document order.
void Elements(DOMElement* element, std::vector<DOMElement*>& out)
{
    out.push_back(element);
    for (DOMElement* child = element->getFirstElementChild(); child; child = child->getNextElementSibling())
        Elements(child, out);
}

DOMElement* ById(DOMElement* root, int32_t nodeId)
{
    std::vector<DOMElement*> all;
    Elements(root, all);
    for (DOMElement* element : all)
        if (LxContentNodeId(element) == nodeId)
            return element;
    return nullptr;
}

std::u16string NameOf(const DOMNode* node) { return node->getNodeName(); }

// The search the index stands for, by looking at every element: the nearest earlier
// sibling of the same name, alone; then for each ancestor from the grandparent up, its
// descendants of that name, last first, whose parent (at the grandparent) or whose
// ancestors up to that one (higher up) are named like the element's.
DOMElement* PlainSearch(DOMElement* element, const std::function<bool(int32_t)>& placed)
{
    const auto isPlaced = [&](DOMElement* e) {
        const int32_t id = LxContentNodeId(e);
        return id != 0 && placed(id);
    };
    for (DOMElement* s = element->getPreviousElementSibling(); s; s = s->getPreviousElementSibling())
        if (NameOf(s) == NameOf(element)) {
            if (isPlaced(s))
                return s;
            break;
        }
    std::vector<DOMElement*> up; // ancestors, parent first
    for (DOMNode* n = element->getParentNode(); n && n->getNodeType() == DOMNode::ELEMENT_NODE; n = n->getParentNode())
        up.push_back(static_cast<DOMElement*>(n));
    const auto ancestor = [](DOMNode* n, size_t levels) {
        for (size_t i = 0; n && i < levels; ++i)
            n = n->getParentNode();
        return n;
    };
    for (size_t level = 2; level <= up.size(); ++level) {
        std::vector<DOMElement*> below;
        Elements(up[level - 1], below);
        for (size_t i = below.size(); i-- > 1;) {
            DOMElement* c = below[i];
            if (c == element || NameOf(c) != NameOf(element))
                continue;
            bool ok = NameOf(c->getParentNode()) == NameOf(up[0]);
            for (size_t k = 2; ok && level > 2 && k < level; ++k)
                ok = NameOf(ancestor(c, k)) == NameOf(up[k - 1]);
            if (ok && level > 2)
                ok = ancestor(c, level) == up[level - 1];
            if (ok && isPlaced(c))
                return c;
        }
    }
    return nullptr;
}

class EiAnchorIndexTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
};

// Node ids name the elements; the anchor of the searched one is given by its node id.
TEST_F(EiAnchorIndexTest, ChoosesTheAnchorOfTheNearestRelative)
{
    const struct {
        const char* what;
        const char* xml;
        std::set<int32_t> placed;
        int32_t search, anchor; // 0: none
    } cases[] = {
        {"earlier sibling", "<E><s><p nodeid='1'/><p nodeid='2'/><p nodeid='3'/></s></E>", {1, 2}, 3, 2},
        // The nearest earlier sibling unplaced: the last placed one below the grandparent,
        // even after the element.
        {"last of the grandparent", "<E><s><p nodeid='1'/><p nodeid='2'/><p nodeid='3'/><p nodeid='4'/></s></E>",
         {1, 4}, 3, 4},
        {"n-th same-named sibling",
         "<E><s><p nodeid='9'/><p nodeid='1'/><p nodeid='2'/><p nodeid='3'/><p nodeid='4'/></s></E>", {2}, 9, 2},
        // Another name between siblings does not count; a sibling of another name is no anchor.
        {"other names", "<E><s><p nodeid='1'/><q nodeid='2'/><p nodeid='3'/></s></E>", {1, 2}, 3, 1},
        {"no same name", "<E><s><q nodeid='1'/><p nodeid='3'/></s></E>", {1}, 3, 0},
        // At the grandparent a node at any depth qualifies when its parent's name matches.
        {"deeper cousin", "<E><s><p nodeid='3'/></s><t><s><p nodeid='1'/></s></t></E>", {1}, 3, 1},
        {"parent named otherwise", "<E><s><p nodeid='3'/></s><t><p nodeid='1'/></t></E>", {1}, 3, 0},
        // Higher up, the whole chain of names must match and the depth be the same.
        {"second cousin", "<R><a><s><p nodeid='3'/></s></a><a><s><p nodeid='1'/></s></a></R>", {1}, 3, 1},
        {"chain differs", "<R><a><s><p nodeid='3'/></s></a><b><s><p nodeid='1'/></s></b></R>", {1}, 3, 0},
        {"higher levels",
         "<R><x><a><s><p nodeid='1'/></s></a></x><x><a><s><p nodeid='2'/></s></a><a><s><p nodeid='3'/></s></a></x></R>",
         {1}, 3, 1},
        {"nearest level wins over later",
         "<R><x><a><s><p nodeid='3'/></s></a><a><s><p nodeid='2'/></s></a></x><x><a><s><p nodeid='1'/></s></a></x></R>",
         {1, 2}, 3, 2},
        {"the root has none", "<p nodeid='3'/>", {}, 3, 0},
        {"no grandparent", "<E><p nodeid='1'/><p nodeid='3'/></E>", {}, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Dom dom = Parse(c.xml);
        ASSERT_TRUE(dom);
        DOMElement* root = dom->getDocumentElement();
        const auto placed = [&](int32_t id) { return c.placed.count(id) != 0; };
        TernEIAnchorIndex index;
        index.Build(root, placed);
        DOMElement* found = index.Find(ById(root, c.search));
        EXPECT_EQ(found ? LxContentNodeId(found) : 0, c.anchor);
        EXPECT_EQ(found, PlainSearch(ById(root, c.search), placed));
    }
}

// Random trees of few names, some elements without node id and some sharing one, with
// placements added while searching: every element gets the anchor the plain search finds.
TEST_F(EiAnchorIndexTest, MatchesThePlainSearchOnRandomTrees)
{
    std::mt19937 random(20261214);
    for (int round = 0; round < 300; ++round) {
        int32_t nextId = 1;
        std::function<std::string(int)> tree = [&](int depth) {
            const char name = "abc"[random() % 3];
            std::string xml = std::string("<") + name;
            const unsigned kind = random() % 8; // 0: no node id, 1: an earlier one's
            if (kind == 1 && nextId > 1)
                xml += " nodeid='" + std::to_string(1 + random() % (nextId - 1)) + "'";
            else if (kind != 0)
                xml += " nodeid='" + std::to_string(nextId++) + "'";
            xml += ">";
            const int children = depth < 5 ? static_cast<int>(random() % 4) : 0;
            for (int i = 0; i < children; ++i)
                xml += tree(depth + 1);
            return xml + "</" + name + ">";
        };
        Dom dom = Parse(tree(0));
        ASSERT_TRUE(dom);
        if (nextId < 2)
            continue;
        std::vector<DOMElement*> all;
        Elements(dom->getDocumentElement(), all);
        std::set<int32_t> placed;
        for (int32_t id = 1; id < nextId; ++id)
            if (random() % 3 == 0)
                placed.insert(id);
        const auto isPlaced = [&](int32_t id) { return placed.count(id) != 0; };
        TernEIAnchorIndex index;
        index.Build(dom->getDocumentElement(), isPlaced);
        for (DOMElement* element : all) {
            ASSERT_EQ(index.Find(element), PlainSearch(element, isPlaced)) << "round " << round;
            // Now and then a node gets its placement during the walk.
            if (random() % 4 == 0) {
                const auto id = static_cast<int32_t>(1 + random() % (nextId - 1));
                placed.insert(id);
                index.Placed(id);
            }
        }
    }
}

// 20,000 same-named siblings, the first placed, every other one searched: a few look-ups
// each, where a scan of the siblings for each would take hundreds of millions.
TEST_F(EiAnchorIndexTest, SameNamedSiblingsCostAFewStepsEach)
{
    constexpr int32_t kSiblings = 20000;
    std::string xml = "<E><s>";
    for (int32_t id = 1; id <= kSiblings; ++id)
        xml += "<p nodeid='" + std::to_string(id) + "'/>";
    Dom dom = Parse(xml + "</s></E>");
    ASSERT_TRUE(dom);
    std::vector<DOMElement*> all;
    Elements(dom->getDocumentElement(), all);
    TernEIAnchorIndex index;
    index.Build(dom->getDocumentElement(), [](int32_t id) { return id == 1; });
    size_t anchored = 0;
    for (size_t i = 3; i < all.size(); ++i) // the nodes after the first
        anchored += LxContentNodeId(index.Find(all[i])) == 1;
    EXPECT_EQ(anchored, size_t(kSiblings - 1));
    EXPECT_LE(index.Steps(), uint64_t(4) * kSiblings);
}

} // namespace eianchorindextest

#include "document/KdStackingIndex.h"

#include "core/UIDSet.h"
#include "model/Layout.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace kdstacking {
using namespace host;

// One hierarchy: the position of every node under the root, and its node count.
struct Tree {
    int32_t nodes = 0;
    std::unordered_map<UID, int32_t> positions;
};

// The trees of one database at one change count. The host runs on one thread; each thread
// keeps its own.
struct Cache {
    uint64_t serial = 0;
    uint64_t changes = 0;
    std::unordered_map<UID, Tree> trees;
};

// With N the node count of the tree (every child entry counts, a missing object as one node
// without children), the walk pops every node but those under the item and under its later
// siblings: the item at child k of its parent stands at N - (sizes of children k..) + 1.
Tree Build(Database* db, UID root)
{
    Tree tree;
    std::unordered_map<UID, int32_t> sizes;
    UIDSet seen;
    seen.Insert(root);
    // Post-order by an explicit stack: a node's size once its children have theirs.
    std::vector<std::pair<UID, bool>> stack{{root, false}};
    while (!stack.empty()) {
        auto [uid, done] = stack.back();
        stack.pop_back();
        const auto* node = db->Get<ModelObject>(uid);
        if (!done) {
            stack.emplace_back(uid, true);
            if (node)
                for (UID child : node->Children())
                    if (seen.Insert(child)) stack.emplace_back(child, false);
            continue;
        }
        int32_t size = 1;
        if (node)
            for (UID child : node->Children()) {
                auto it = sizes.find(child);
                size += it == sizes.end() ? 1 : it->second;
            }
        sizes[uid] = size;
    }
    tree.nodes = sizes[root];
    for (const auto& [uid, size] : sizes) {
        const auto* node = db->Get<ModelObject>(uid);
        if (!node) continue;
        const std::vector<UID>& children = node->Children();
        int32_t after = 0; // the sizes of the children from j on
        for (size_t j = children.size(); j-- > 0;) {
            auto it = sizes.find(children[j]);
            after += it == sizes.end() ? 1 : it->second;
            tree.positions[children[j]] = tree.nodes - after + 1; // the first entry wins
        }
    }
    return tree;
}

} // namespace kdstacking

int32_t KdStackingIndex::Position(host::Database* db, host::UID root, host::UID item)
{
    using namespace kdstacking;
    thread_local Cache cache;
    if (cache.serial != db->GetSerial() || cache.changes != db->ChangeCount()) {
        cache.trees.clear();
        cache.serial = db->GetSerial();
        cache.changes = db->ChangeCount();
    }
    auto it = cache.trees.find(root);
    if (it == cache.trees.end()) it = cache.trees.emplace(root, Build(db, root)).first;
    auto at = it->second.positions.find(item);
    return at == it->second.positions.end() ? it->second.nodes : at->second;
}

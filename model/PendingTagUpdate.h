// One data tag whose text must be written back into its content: the tag's identity
// and its story. Records are ordered by document UID, story UID, object id, object type
// and node id; two records are equal when these five are.
#pragma once
#include "core/HostIds.h"

#include <cstdint>
#include <functional>
#include <tuple>

struct PendingTagUpdate {
    int32_t objectType = 0;
    int32_t objectId = 0;
    int32_t nodeId = 0;
    host::UID document = host::kInvalidUID; // root UID of the story's database
    host::UID story = host::kInvalidUID;
    host::UIDRef storyRef;

    // The ordering key; the story reference takes no part.
    std::tuple<const host::UID&, const host::UID&, const int32_t&, const int32_t&, const int32_t&> Key() const
    {
        return std::tie(document, story, objectId, objectType, nodeId);
    }
    bool operator<(const PendingTagUpdate& o) const { return Key() < o.Key(); }
    bool operator==(const PendingTagUpdate& o) const { return Key() == o.Key(); }
};

// Where replayed records go: the tagged-text update manager installs its AddPending
// here; with no sink installed, replayed records are dropped.
using PendingTagSink = std::function<void(const PendingTagUpdate&)>;
void SetPendingTagSink(PendingTagSink sink);
const PendingTagSink& GetPendingTagSink();

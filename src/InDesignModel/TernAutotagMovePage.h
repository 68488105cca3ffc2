// Keeps a document's autotag regions on their pages while the host rearranges pages:
// regions follow a page that moves, move into the layer of the spread a page goes to,
// and go with a deleted page. The document observer calls it before and after the
// page-arrangement commands. Pages and regions are compared in the coordinates of the
// page's spread. Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/HostIds.h"

#include <map>
#include <utility>
#include <vector>

namespace host {
class Database;
}
class TernAutotagLayer;
class TernAutotagShape;

class TernAutotagMovePage {
public:
    explicit TernAutotagMovePage(host::Database* db) : mDb(db) {}
    virtual ~TernAutotagMovePage() = default;
    TernAutotagMovePage(const TernAutotagMovePage&) = delete;
    TernAutotagMovePage& operator=(const TernAutotagMovePage&) = delete;

    // Records, for every page of the document, its bounds and the regions of its spread's
    // layer that lie on it (more than half of their area). The recorded regions stay owned
    // by their layers: the record holds until the layers change.
    void Snapshot();
    // Shifts the recorded regions of every recorded page whose top-left corner moved (a
    // difference that is not a number counts as a move), then saves the layer of every
    // spread that has one. The record stays as it was.
    void ApplyMoves();
    // A page moving from `source` to `target` spread: record, and when the spreads differ
    // hand the page's regions over to the target's layer. Until EndTransfer the combined
    // entries below do nothing.
    void BeginTransfer(const host::UIDRef& page, const host::UIDRef& source, const host::UIDRef& target);
    void EndTransfer();
    // Moves the regions lying on `page` from the source spread's layer to the target's,
    // with the target's UID as their spread id, and saves both layers. Nothing when either
    // spread has no layer.
    void TransferShapes(const host::UIDRef& page, const host::UIDRef& source, const host::UIDRef& target);
    // Deletes the regions lying on each page from its spread's layer and saves the layer.
    void DeletePageShapes(const host::UIDList& pages);

    // The entries the observer combines.
    void SnapshotUnlessMoving();
    void ApplyMovesAndSnapshotUnlessMoving();
    void ApplyMovesAndSnapshot();

    bool IsMoving() const { return mMoving; }

private:
    host::PMRect PageBounds(host::UID page) const;
    TernAutotagLayer* LayerOf(host::UID spread) const;

    std::map<host::UID, std::pair<host::PMRect, std::vector<TernAutotagShape*>>> mSnapshot;
    bool mMoving = false;
    host::Database* mDb;
};

// Page items made non-printing for the length of an export, then given back their own
// state: what both the document's and a page's PDF export do with the items to leave out.
#pragma once

#include "core/HostIds.h"
#include "output/Graphics.h"

#include <vector>

class KdExportHiddenItems {
public:
    // Makes the listed items of `db` non-printing in one command sequence. Items of another
    // database, missing or already non-printing are left alone; a null or empty list hides
    // nothing.
    KdExportHiddenItems(host::Database* db, const host::UIDList* items);
    KdExportHiddenItems(const KdExportHiddenItems&) = delete;
    KdExportHiddenItems& operator=(const KdExportHiddenItems&) = delete;

    // Gives every hidden item its former state back, once; false when that failed.
    [[nodiscard]] bool Restore();

private:
    // Items that had the same attributes, given back to them together.
    struct Group {
        host::GraphicAttributes attributes;
        host::UIDList items;
    };
    host::Database* mDb;
    std::vector<Group> mHidden;
};

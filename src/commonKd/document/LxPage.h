// A page of a system document: KdPage with the page record (OvKdPageData: server page id,
// order, extra EI id) and TernCore's transient page flags. Each record accessor opens the
// record, reads or sets one field and closes it (written back only when changed); nothing
// is cached. A page without record reads 0. Main thread only.
#pragma once

#include "document/KdPage.h"
#include "document/LxPageItem.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SDApplyDocPage;

class LxPage : public KdPage {
public:
    LxPage() = default;
    explicit LxPage(const host::UIDRef& page) : KdPage(page) {}
    LxPage(const KdPage& page) : KdPage(page) {}
    ~LxPage() override = default;

    // The server's page id.
    int32_t GetPageId() const;
    // Writes the record only when the id changes (creating it when absent).
    void SetPageId(int32_t pageId);
    int32_t GetOrder() const;
    // Writes the record only when the order changes (creating it when absent).
    void SetOrder(int32_t order);
    int32_t GetStoredExtraEiId() const;
    // The stored extra EI id mapped through the document's EI table; 0 stays 0 without
    // looking at the table.
    int32_t GetExtraEiId() const;
    // Removes the page record.
    void EraseData();
    // TernCore's transient flags; nothing without them.
    void MarkTemplateTagsApplied(bool on);
    void MarkTemplateApplied(bool on);
    void MarkAdsPlaced(bool on);
    // Appends the page's items (KdPage::CollectPageItems) except the excluded ones.
    void GetPageItems(std::vector<LxPageItem>& out, bool nested) const;

    // Template items and tag replacement (LxPageTemplates.cpp).
    // In each replace-tags text frame of the page, replaces every occurrence of each find
    // text of the plan's replacement list by its replacement, in the order of the find texts
    // (a later record with the same find text wins).
    void ReplaceTags(const SDApplyDocPage& plan);
    // Replaces this page's template items by copies of the source page's template items, each
    // with a new box id. The old ones are deleted only after the copy succeeded; a source
    // without template items only deletes them.
    void CopyItemsFrom(const LxPage& source);
    // Copies items of the source page onto this page through the clipboard, at the same
    // distance from the margin origin and on the layers of the same names; appends the new
    // items to `out` when given. False when nothing was copied or pasted.
    [[nodiscard]] bool CopyItems(const std::vector<LxPageItem>& items, const LxPage& source,
                                 std::vector<LxPageItem>* out);

    // Adverts (LxPageAds.cpp).
    // Places the plan's adverts on the module grid of the live area: moves and resizes the
    // frames of adverts already on the page, creates (in the advert colour) the missing
    // ones, places each advert's file and deletes the advert frames the plan no longer
    // holds. A grid of fewer than one column or row changes nothing (logged). A failed place
    // after a download throws OvImportImageException; the frames the plan no longer holds
    // then stay.
    void PlaceAds(const SDApplyDocPage& plan);
    // The page's advert frames (type 1) by item id; the last one collected wins.
    void CollectAdItems(std::map<int32_t, LxPageItem>& out) const;
    // Page number, page id, EI id, stored extra EI id and order, one per line.
    std::wstring DebugText() const;

    // TernCore's members: defined by the model plug-in only
    // (src/InDesignModel/LxEnginePageOps.cpp); TernDesk must not call them, and neither
    // its plug-in nor test_desk links them.
    // Re-imports, in GetPageItems order (nested), the binaries and virtual-path files the
    // page's items show, errors not shown; with `skipLinked` items whose link is in state 2
    // (KdPageItem::HasLinkState2) and with `skipTextFrames` text frames are left alone.
    // Throws OvImportImageException at the first item that could not be placed; items
    // before it stay placed.
    void ImportFiles(bool skipLinked, bool skipTextFrames);
};

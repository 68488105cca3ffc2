// A page of a system document: KdPage with the page record (OvKdPageData: server page id,
// order, extra EI id) and TernCore's transient page flags. Each record accessor opens the
// record, reads or sets one field and closes it (written back only when changed); nothing
// is cached. A page without record reads 0. Main thread only.
#pragma once

#include "KdPage.h"
#include "LxPageItem.h"

#include <cstdint>
#include <string>
#include <vector>

class LxPage : public KdPage {
public:
    LxPage() = default;
    explicit LxPage(const host::UIDRef& page) : KdPage(page) {}
    LxPage(const KdPage& page) : KdPage(page) {}
    ~LxPage() override = default;

    // The server's page id.
    int32_t GetPageId() const;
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
    // Page number, page id, EI id, stored extra EI id and order, one per line.
    std::wstring DebugText() const;
};

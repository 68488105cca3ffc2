// LxPage: template items copied from a template page, and tag replacement.
#include "document/LxPage.h"

#include "document/TernDocObserverSuspender.h"
#include "document/KdDocument.h"
#include "SCCatalogue.h"

#include "core/Database.h"
#include "core/InterfacePtr.h"

using namespace host;

namespace lxpagetemplates {

// Keeps the order of the input and returns copies of the LxPageItem objects, so the result does
// not depend on the vector passed in.
std::vector<LxPageItem> TemplateItems(const std::vector<LxPageItem>& items)
{
    std::vector<LxPageItem> out;
    for (const LxPageItem& item : items)
        if (item.IsTemplate()) out.push_back(item);
    return out;
}

} // namespace lxpagetemplates

// Builds one find-to-replace table from the plan, then applies it to the text frames that are
// flagged for tag replacement.
void LxPage::ReplaceTags(const SDApplyDocPage& plan)
{
    std::map<std::wstring, std::wstring> table;
    for (int i = 0; i < plan.GetReplaceTagCount(); ++i) {
        SDReplaceTag tag(static_cast<ovs__array*>(nullptr));
        // When a find text occurs twice the later entry wins: A to 1 followed by A to 2 leaves A
        // to 2.
        if (plan.GetReplaceTag(i, tag)) table[tag.GetFind()] = tag.GetReplace();
    }
    std::vector<LxPageItem> items;
    GetPageItems(items, true);
    for (LxPageItem& item : items)
        if (item.IsReplaceTags() && item.IsTextFrame()) item.ReplaceTags(table);
}

// With no template items on the source page nothing is copied, yet this page's old template items
// are still deleted.
void LxPage::CopyItemsFrom(const LxPage& source)
{
    TernDocObserverSuspender suspended(GetDocumentRef());
    // The old items are gathered before the paste, because a list taken afterwards could also hold
    // the new copies, which would then be deleted.
    std::vector<LxPageItem> own;
    GetPageItems(own, true);
    const std::vector<LxPageItem> old = lxpagetemplates::TemplateItems(own);

    std::vector<LxPageItem> sourceItems;
    source.GetPageItems(sourceItems, true);
    const std::vector<LxPageItem> templates = lxpagetemplates::TemplateItems(sourceItems);
    if (!templates.empty()) {
        std::vector<LxPageItem> made;
        // The old items go only once their replacements are on the page.
        if (!CopyItems(templates, source, &made)) return;
        for (LxPageItem& item : made) item.AssignNewBoxId();
    }
    // Items nested in a deleted group go with it; a failed delete leaves them.
    std::vector<KdPageItem> doomed;
    for (const LxPageItem& item : old)
        if (item.GetUIDRef().db && item.GetUIDRef().db->IsValidUID(item.GetUIDRef().uid)) doomed.push_back(item);
    (void)KdDocument(GetDocumentRef()).DeleteItems(doomed);
}

// Copies through the clipboard: the names, indexes and flags filled by the copy step are handed on
// to the paste step. False means one of the two steps failed, and `out` is then untouched.
bool LxPage::CopyItems(const std::vector<LxPageItem>& items, const LxPage& source, std::vector<LxPageItem>* out)
{
    UIDList list(source.GetUIDRef().db);
    // A UID has meaning only within its own database, so items from a database other than the
    // source page's are left out.
    for (const LxPageItem& item : items)
        if (item.GetUIDRef().db == list.GetDataBase()) list.push_back(item.GetUIDRef().uid);
    std::vector<std::wstring> names;
    std::vector<int32_t> indexes, flags;
    PMPoint origin;
    if (!source.CopyItemsToClipboard(origin, list, names, indexes, flags)) return false;

    TernDocObserverSuspender suspended(GetDocumentRef());
    UIDList pasted(mPage.db);
    if (!PasteItems(origin, pasted, names, indexes, flags)) return false;
    // New items are appended to `out` without clearing it; a null `out` skips this.
    if (out)
        for (UID uid : pasted) out->emplace_back(UIDRef(pasted.GetDataBase(), uid));
    return true;
}

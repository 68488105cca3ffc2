// LxDocument: detaching the selected items from their EI.
#include "document/LxDocument.h"

#include "document/LxPageItem.h"
#include "document/TernItemHelpers.h"

bool LxDocument::RemoveItemsFromEi(int32_t mode)
{
    std::vector<LxPageItem> selected;
    GetSelectedPageItems(selected, true, false);
    if (selected.empty())
        return false;
    std::vector<LxPageItem> changed;
    for (const LxPageItem& item : selected) {
        // Read before the loop below may clear it on this very item.
        const int32_t eiId = item.GetStoredEiId();
        std::vector<LxPageItem> listed;
        TernOrderItemsByStory({item}, listed, mode);
        for (LxPageItem& member : listed) {
            if (member.GetStoredEiId() != eiId)
                continue;
            member.SetEiId(0);
            member.SetEiType(0);
            member.SetPreviewName(L"");
            changed.push_back(member);
        }
    }
    TernNotifyItemsChanged(changed);
    return true;
}

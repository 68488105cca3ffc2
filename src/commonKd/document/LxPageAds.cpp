// LxPage: adverts of the server's page plan placed on the module grid of the live area.
#include "document/LxPage.h"

#include "document/KdDocument.h"
#include "SCCatalogue.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"

using namespace host;

void LxPage::CollectAdItems(std::map<int32_t, LxPageItem>& out) const
{
    // Assignment by item id lets a later frame replace an earlier one with the same id, so the map
    // holds one frame per advert.
    std::vector<LxPageItem> items;
    GetPageItems(items, true);
    for (const LxPageItem& item : items)
        if (item.GetType() == 1) out[item.GetItemId()] = item;
}

void LxPage::PlaceAds(const SDApplyDocPage& plan)
{
    const int columns = plan.GetGridColumns();
    const int rows = plan.GetGridRows();
    if (columns < 1 || rows < 1) {
        // No module size can be computed: the page is left as it is.
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Invalid advert plan for page " << GetPageId() << L": "
                                                       << columns << L" columns, " << rows << L" rows";
        return;
    }
    double liveWidth = 0, liveHeight = 0;
    GetLiveAreaSize(liveWidth, liveHeight);
    const double columnGutter = plan.GetColumnGutterPoints();
    // Gutters lie only between modules, one fewer than there are columns. A live width of 500 with
    // 5 columns and a gutter of 10 gives (500 - 40) / 5 = 92; rows work the same way.
    const double columnWidth = (liveWidth - (columns - 1) * columnGutter) / columns;
    const double rowGutter = plan.GetRowGutterPoints();
    const double rowHeight = (liveHeight - (rows - 1) * rowGutter) / rows;

    std::map<int32_t, LxPageItem> existing;
    CollectAdItems(existing);
    for (int i = 0; i < plan.GetAdvertCount(); ++i) {
        SDDocPageAd ad(static_cast<ovs__array*>(nullptr));
        if (!plan.GetAdvert(i, ad)) continue;
        // Columns and rows count from 0. With the module of 92 and gutter of 10, column 2 starts
        // at 2 * 102 = 204.
        const double x = ad.GetColumn() * (columnWidth + columnGutter);
        const double y = ad.GetRow() * (rowHeight + rowGutter);
        // A span takes in the gutters between its modules but not the one after the last: 3
        // columns make 3 * 102 - 10 = 296.
        const double width = ad.GetWidthColumns() * (columnWidth + columnGutter) - columnGutter;
        const double height = ad.GetHeightRows() * (rowHeight + rowGutter) - rowGutter;
        auto found = existing.find(ad.GetAdvertId());
        if (found == existing.end()) {
            LxPageItem frame(CreateFrame(x, y, width, height, true));
            // A frame that could not be created is skipped, and the remaining adverts are still
            // placed.
            if (frame.GetUIDRef().IsNull()) continue;
            // Type 1 and the advert id are what CollectAdItems looks for; without them the next
            // run would not recognise this frame and would create another.
            frame.SetType(1);
            frame.SetItemId(ad.GetAdvertId());
            // Tag registration and virtual path id must be set before the place call, which takes
            // the file's name and id from them.
            frame.SetTagRegistration(ad.GetTagText());
            frame.SetVirtualPathId(ad.GetVirtualPathId());
            (void)frame.PlaceVirtualPathFile(false); // an empty frame stays when there is nothing to place
            frame.SetFillColor(TernLoginData::Instance().GetPrefInt68());
        } else {
            LxPageItem frame = found->second;
            MoveResizeItem(x, y, width, height, frame, true);
            frame.SetTagRegistration(ad.GetTagText());
            frame.SetVirtualPathId(ad.GetVirtualPathId());
            (void)frame.PlaceVirtualPathFile(false);
            // Taking the frame out of the map marks it as used; whatever remains after the loop is
            // deleted.
            existing.erase(found);
        }
    }
    std::vector<KdPageItem> stale;
    for (const auto& entry : existing) stale.push_back(entry.second);
    (void)KdDocument(GetDocumentRef()).DeleteItems(stale); // a refused delete leaves them, unreported
}

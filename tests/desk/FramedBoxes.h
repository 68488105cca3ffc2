// Boxes framed on a desk test's document and a selection of them: the set-up the selection
// observer's, the inspectors' and the new-EI tests share.
#pragma once

#include "document/LxDocument.h"
#include "document/LxPageItem.h"

#include "app/LayoutSelection.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "ui/SelectionManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace terntest {

// Makes `document` the server's document `documentId` (kind 1) of publication instance
// `pubInstanceId`; false when the id is refused.
[[nodiscard]] inline bool MakeServerDocument(LxDocument& document, int32_t documentId, int32_t pubInstanceId)
{
    document.SetKind(1);
    if (!document.SetDocumentId(documentId)) return false;
    document.SetPubInstanceId(pubInstanceId);
    return true;
}

// A box of `shape` (a spline item) at `bounds` on the first spread of `document`; a null
// item, with a failure, when the host refuses it.
inline LxPageItem FrameBox(const LxDocument& document, const host::PMRect& bounds = {40, 40, 120, 90},
                           host::ItemShape shape = host::ItemShape::kRectangle)
{
    const host::UIDRef doc = document.GetUIDRef();
    host::UID uid = host::kInvalidUID;
    EXPECT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(doc.db, host::GetDocument(doc.db)->Spreads()[0]),
                                            host::kSplineItemBoss, bounds, shape, &uid),
              host::kSuccess);
    return LxPageItem(host::UIDRef(doc.db, uid));
}

// How a test selects: on the layout selection itself, or through the selection manager as
// a click does (a text selection dropped, its observers told once).
enum class SelectVia { kLayout, kManager };

// Selects `items` of `document`, none deselecting everything; false when the host refuses.
[[nodiscard]] inline bool SelectBoxes(const LxDocument& document, const std::vector<LxPageItem>& items,
                                      SelectVia via)
{
    if (items.empty()) {
        if (via == SelectVia::kLayout)
            host::LayoutSelection::Get()->Deselect();
        else
            host::SelectionManager::Get()->DeselectAll();
        return true;
    }
    host::UIDList list(document.GetUIDRef().db);
    for (const LxPageItem& item : items)
        list.push_back(item.GetUIDRef().GetUID());
    return via == SelectVia::kLayout ? host::LayoutSelection::Get()->Select(list)
                                     : host::SelectionManager::Get()->SelectItems(list);
}

} // namespace terntest

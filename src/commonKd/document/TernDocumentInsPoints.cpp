#include "document/TernDocumentInsPoints.h"

#include "document/LxDocument.h"
#include "document/TernInsPointIterator.h"
#include "document/TernStoryLookup.h"

#include <set>

bool TernRemapDocumentInsPoints(const host::UIDRef& document, const std::map<int32_t, int32_t>& map)
{
    std::vector<LxPageItem> items;
    LxDocument(document).GetPageItems(items, true, false, true, false);
    // Once per story: the frames of a thread show one story, and a second pass would map
    // the values again (1 -> 2 -> 3 for the map {1: 2, 2: 3}).
    std::set<host::UID> done;
    bool ok = true;
    for (const LxPageItem& item : items) {
        if (!item.IsTextFrame())
            continue;
        const host::UIDRef story = TernGetStoryOfFrame(item.GetUIDRef());
        if (!story.IsNull() && !done.insert(story.GetUID()).second)
            continue;
        if (!TernRemapInsPoints(item.GetUIDRef(), map))
            ok = false;
    }
    return ok;
}

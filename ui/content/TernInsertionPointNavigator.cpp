/*
 * Finds insertion points in the document's text and names the one just before the caret. Both
 * halves share one convention: a point at index i is reached with the caret at i + 1, so the label
 * after a move is that of the point just found. GoTo walks the document's story list with an
 * iterator over each story, starting at the caret, and touches the selection only on a hit.
 */
#include "TernInsertionPointNavigator.h"

#include "document/ITernTagUtils.h"
#include "document/TernInsPointIterator.h"
#include "OvTranslate.h"
#include "TernIDs.h"
#include "TernItem.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Story.h"
#include "model/TextModel.h"
#include "ui/LayoutView.h"
#include "ui/SelectionManager.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace {

host::InterfacePtr<ITernTagUtils> NavigatorTagUtils()
{
    return host::InterfacePtr<ITernTagUtils>(host::Session::CurrentWorkspace());
}

int32_t NavigatorStoryLength(host::Database* db, host::UID story)
{
    const host::Story* s = host::TextModel::GetStory(db, story);
    return s ? s->Length() : 0;
}

} // namespace

std::wstring TernInsertionPointNavigator::LabelText(const host::UIDRef& story, int32_t caret)
{
    if (story.IsNull() || caret <= 0)
        return {};
    auto tags = NavigatorTagUtils();
    if (!tags)
        return {};
    // The character before the caret is looked up: a caret at 5 reads index 4, and a caret at 0
    // was turned away above.
    const host::InterfacePtr<ITernInsPointDataAttr> point = tags->QueryInsPointAttrAt(story, caret - 1);
    const int32_t eiId = point ? point->GetInsPoint() : 0;
    if (eiId == 0)
        return {};
    const TernItemRef item(TernCacheItems::Instance().Find(eiId, kObjEi));
    if (!item)
        return {};
    wchar_t head[64];
    std::swprintf(head, 64, Translate(L"EI %d ").c_str(), static_cast<int>(eiId));
    return head + item->GetName();
}

std::wstring TernInsertionPointNavigator::CurrentLabelText()
{
    const host::SelectionManager* selection = host::SelectionManager::Get();
    if (!selection || !selection->HasTextSelection())
        return {};
    return LabelText(selection->TextStory(), selection->TextStart());
}

bool TernInsertionPointNavigator::GoTo(Direction direction)
{
    host::SelectionManager* selection = host::SelectionManager::Get();
    if (!selection || !selection->HasTextSelection())
        return false;
    const host::UIDRef start = selection->TextStory();
    host::Database* db = start.db;
    const std::vector<host::UID> stories = host::TextModel::Stories(db);
    const auto found = std::find(stories.begin(), stories.end(), start.uid);
    if (found == stories.end())
        return false;
    const int32_t count = static_cast<int32_t>(stories.size());
    int32_t b = static_cast<int32_t>(found - stories.begin());
    const int32_t b0 = b;
    int32_t n = selection->TextStart();
    bool wrapped = false;
    // Starts from the index of the character before the caret; after a move to a point at 4 the
    // caret is at 5, so the search begins at 4.
    if (direction == kPrevious && n > 0)
        --n;
    for (;;) {
        const host::UIDRef story(db, stories[static_cast<size_t>(b)]);
        TernInsPointIterator points(host::TextRange(story, 0, NavigatorStoryLength(db, story.uid) - 1));
        points.SetPosition(n);
        if (direction == kNext ? points.Next(false) : points.Prev(false)) {
            const int32_t caret = points.GetPosition() + 1;
            if (!selection->SelectText(story, caret, caret))
                return false;
            if (host::LayoutView* view = host::LayoutView::Front())
                static_cast<void>(view->ScrollToText(story.uid, caret)); // no frame shows it: nothing to scroll
            return true;
        }
        if (direction == kPrevious) {
            // The starting story is visited twice, first from the caret and last from its far end,
            // so points on the other side of the caret are found too. With three stories and a
            // start in story 1 the order is 1, 0, 2, 1, and then b0 >= b ends the loop.
            if (wrapped && b0 >= b)
                return false;
            if (--b < 0) {
                b = count - 1;
                wrapped = true;
            }
            n = NavigatorStoryLength(db, stories[static_cast<size_t>(b)]) - 1;
        } else {
            // The same rule forwards: from story 1 of three the order is 1, 2, 0, 1.
            if (wrapped && b >= b0)
                return false;
            n = 0;
            if (++b == count) {
                b = 0;
                wrapped = true;
            }
        }
    }
}

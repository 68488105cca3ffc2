/*
 * Turns the text tool's clicks and drags into selections. StartTracking counts the click, finds
 * the text under it and then places the caret, takes a word or paragraph, or extends with Shift.
 * ContinueTracking moves the active end during a drag, while TextEditing holds the anchor between
 * the calls. Only the plain and Shift branches set mExtending, which a drag needs to change the
 * selection.
 */
#include "ui/HostTrackers.h"

#include "model/Story.h"
#include "ui/LayoutHitTest.h"
#include "ui/LayoutView.h"
#include "ui/SelectionManager.h"
#include "ui/TextEditing.h"
#include "ui/Tracker.h"

#include <chrono>
#include <cmath>

namespace host {

namespace {

// The last click of the text tool, to count double and triple clicks.
struct TextClick {
    std::chrono::steady_clock::time_point at;
    PMPoint global;
    LayoutView* view = nullptr;
    int32_t count = 0;
};
TextClick gTextClick;

int32_t CountTextClick(LayoutView* view, PMPoint global)
{
    const auto now = std::chrono::steady_clock::now();
    // Measured from the previous click, not the first of the series, and both axes are checked
    // separately.
    const bool again = gTextClick.view == view && gTextClick.count > 0 &&
                       now - gTextClick.at <= std::chrono::milliseconds(kMultiClickMilliseconds) &&
                       std::fabs(global.x - gTextClick.global.x) <= kMultiClickDistance &&
                       std::fabs(global.y - gTextClick.global.y) <= kMultiClickDistance;
    // Quick clicks count 1, 2, 3 and then 1 again, so a fourth places the caret.
    gTextClick = {now, global, view, again ? gTextClick.count % 3 + 1 : 1};
    return gTextClick.count;
}

class TextTracker : public CTracker {
public:
    using CTracker::CTracker;

    bool StartTracking(const HostEvent& e) override
    {
        if (!CTracker::StartTracking(e)) return false;
        SelectionManager* m = SelectionManager::Get();
        Database* db = fLayoutView->GetDataBase();
        // The selection manager must be working on this view's document, or the selection would
        // concern another one.
        if (!m || m->GetContextDocument().db != db) return false;
        const int32_t clicks = CountTextClick(fLayoutView, e.global);
        const auto hit = LayoutHitTest::TextAt(db, GlobalToPasteboard(e.global));
        // A click off any text clears the selection and still counts as handled.
        if (!hit) {
            m->DeselectAll();
            return true;
        }
        const UIDRef story(db, hit->story);
        Story* s = db->Get<Story>(hit->story);
        mFrame = hit->frame;
        mStory = story;
        // Tested before the click count, so a quick second click with Shift extends rather than
        // taking a word.
        if ((e.modifiers & kShiftModifier) && m->HasTextSelection() && m->TextStory() == story) {
            mExtending = TextEditing::ExtendTo(hit->index);
        } else if (clicks == 2) {
            const auto [start, end] = TextEditing::WordAt(*s, hit->index);
            static_cast<void>(TextEditing::SelectFromAnchor(story, start, end));
        } else if (clicks == 3) {
            const auto [start, end] = TextEditing::ParagraphAt(*s, hit->index);
            static_cast<void>(TextEditing::SelectFromAnchor(story, start, end));
        } else {
            mExtending = TextEditing::PlaceCaret(story, hit->index);
        }
        return true;
    }

    void ContinueTracking(PMPoint point, bool mouseMoved) override
    {
        CTracker::ContinueTracking(point, mouseMoved);
        if (!mExtending || !IsDragged()) return;
        Database* db = fLayoutView->GetDataBase();
        // Over another frame of the story, its text; elsewhere the nearest place in the
        // frame the drag started in.
        const auto over = LayoutHitTest::TextAt(db, point);
        const int32_t index =
            over && over->story == mStory.uid ? over->index : LayoutHitTest::IndexInFrame(db, mFrame, point);
        static_cast<void>(TextEditing::ExtendTo(index));
    }

private:
    UID mFrame = kInvalidUID;
    UIDRef mStory;
    bool mExtending = false;
};

} // namespace

ImplementationEntry TextTrackerImplementation(ImplementationID id)
{
    // Creation and deletion both cast through ITracker, so the deleter gets back the very pointer
    // that new returned.
    return {id, [](HostObject* boss) -> IPMUnknown* { return static_cast<ITracker*>(new TextTracker(boss)); },
            [](IPMUnknown* p) { delete static_cast<TextTracker*>(static_cast<ITracker*>(p)); },
            []() -> int32_t { return sizeof(TextTracker); }, nullptr, PluginID()};
}

} // namespace host

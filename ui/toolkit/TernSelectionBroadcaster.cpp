/*
 * Passes each selection step on to the subscribed listeners. The publishing methods wrap their
 * arguments in a lambda and hand it to Each, which walks the one static vector that Subscribe and
 * Unsubscribe change. GetImportPaletteCE uses the same walk to gather an answer.
 */
#include "TernSelectionBroadcaster.h"

#include "TernListenerLists.h"

#include <algorithm>

TernSelectionBroadcaster& TernSelectionBroadcaster::Instance()
{
    static TernSelectionBroadcaster broadcaster;
    return broadcaster;
}

std::vector<TernSelectionSubscriber*>& TernSelectionBroadcaster::Listeners()
{
    static std::vector<TernSelectionSubscriber*> listeners;
    return listeners;
}

void TernSelectionBroadcaster::Subscribe(TernSelectionSubscriber* listener)
{
    ternlisteners::AddOnce(Listeners(), listener);
}

void TernSelectionBroadcaster::Unsubscribe(TernSelectionSubscriber* listener)
{
    ternlisteners::Remove(Listeners(), listener);
}

// Calls `call` for the listeners subscribed when the walk began. One added during the walk is
// first told at the next step.
template <class Call>
void TernSelectionBroadcaster::Each(Call call)
{
    // A listener may subscribe or unsubscribe while it is told: the copy is told.
    const std::vector<TernSelectionSubscriber*>& current = Listeners();
    // `current` stays a reference to the live vector while this is a snapshot: adding to or
    // erasing from the live one would invalidate the iterators of a loop over it.
    const std::vector<TernSelectionSubscriber*> listeners = current;
    // Each pointer is looked up in the live vector just before its call, because a listener
    // removed during the walk may already be destroyed. With A, B and C subscribed, if A
    // unsubscribes B, then B is skipped and C is still told.
    for (TernSelectionSubscriber* listener : listeners)
        if (std::find(current.begin(), current.end(), listener) != current.end())
            call(*listener);
}

void TernSelectionBroadcaster::RefreshAutotagPalette() { Each([](auto& l) { l.RefreshAutotagPalette(); }); }
void TernSelectionBroadcaster::RefreshContentPalette() { Each([](auto& l) { l.RefreshContentPalette(); }); }
void TernSelectionBroadcaster::RefreshPropertyPalette() { Each([](auto& l) { l.RefreshPropertyPalette(); }); }

void TernSelectionBroadcaster::CheckDocumentUser(const host::UIDRef& document)
{
    Each([&](auto& l) { l.CheckDocumentUser(document); });
}

void TernSelectionBroadcaster::SetContentTagInfo(const TagInfo& info)
{
    Each([&](auto& l) { l.SetContentTagInfo(info); });
}

void TernSelectionBroadcaster::TemplateBoxSelectionChanged(host::SelectionManager* selection)
{
    Each([&](auto& l) { l.TemplateBoxSelectionChanged(selection); });
}

void TernSelectionBroadcaster::ToolInfoSelectionChanged(const host::UIDRef& front, host::SelectionManager* selection)
{
    Each([&](auto& l) { l.ToolInfoSelectionChanged(front, selection); });
}

void TernSelectionBroadcaster::ClearToolInfo() { Each([](auto& l) { l.ClearToolInfo(); }); }

int32_t TernSelectionBroadcaster::GetImportPaletteCE()
{
    int32_t ce = 0;
    // Each cannot stop early, so the test on `ce` keeps later listeners from being asked once one
    // has answered: answers of 0, 7 and 9 give 7, and the third is never requested.
    Each([&](auto& l) {
        if (ce == 0)
            ce = l.GetImportPaletteCE();
    });
    return ce;
}

void TernSelectionBroadcaster::SetImportPaletteCE(int32_t ceId)
{
    Each([&](auto& l) { l.SetImportPaletteCE(ceId); });
}

void TernSelectionBroadcaster::UpdateImportPaletteFromDocument(const LxDocument& document)
{
    Each([&](auto& l) { l.UpdateImportPaletteFromDocument(document); });
}

void TernSelectionBroadcaster::MathSelectionChanged(ILxItemSuite* items)
{
    Each([&](auto& l) { l.MathSelectionChanged(items); });
}

void TernSelectionBroadcaster::DocumentClosing(const host::UIDRef& document)
{
    Each([&](auto& l) { l.DocumentClosing(document); });
}

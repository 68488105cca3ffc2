/*
 * Resolves a database and UID to an object and reads one fact from it, with a fixed fallback
 * wherever a step finds nothing. The lookups build on each other: a swatch's colour ends in
 * TernColorToHex, and the first frame of a thread is found by going from the frame to its story
 * and from there to the story's first frame.
 */
#include "document/TernStoryLookup.h"

#include "model/Story.h"

using namespace host;

std::wstring TernColorToHex(const Color& color, const UIDRef& /*ref*/)
{
    switch (color.space) {
    case ColorSpace::kRGB:
    case ColorSpace::kCMYK:
    case ColorSpace::kLAB:
    case ColorSpace::kGray: return color.Hex();
    default: return L"#000000";
    }
}

std::wstring TernSwatchToHex(UID swatch, const UIDRef& ref)
{
    if (swatch == kInvalidUID || !ref.db) return L"#000000";
    auto* sw = ref.db->Get<Swatch>(swatch);
    if (!sw || sw->IsGradient()) return L"#000000";
    return TernColorToHex(sw->GetColor(), ref);
}

UIDRef TernGetFirstFrameOfStory(const UIDRef& story)
{
    Story* s = story.db ? TextModel::GetStory(story.db, story.uid) : nullptr;
    if (!s || s->FirstFrame() == kInvalidUID) return UIDRef::gNull;
    return UIDRef(story.db, s->FirstFrame());
}

UIDRef TernGetFirstFrameOfThread(const UIDRef& frame)
{
    UIDRef story = TernGetStoryOfFrame(frame);
    if (story.IsNull()) return frame;
    UIDRef first = TernGetFirstFrameOfStory(story);
    // A story without a first frame also gives the frame back, so the result is null only when
    // `frame` itself is.
    return first.IsNull() ? frame : first;
}

UIDRef TernGetStoryOfFrame(const UIDRef& frame)
{
    auto* item = frame.db ? frame.db->Get<PageItem>(frame.uid) : nullptr;
    if (!item || !item->IsTextFrame()) return UIDRef::gNull;
    UID story = TextModel::StoryOfFrame(frame.db, frame.uid);
    return story == kInvalidUID ? UIDRef::gNull : UIDRef(frame.db, story);
}

UIDRef TernGetParent(const UIDRef& ref)
{
    HostObject* obj = ref.db ? ref.db->Instantiate(ref.uid) : nullptr;
    // The layout hierarchy: spreads at the top, their layers, pages and page items.
    const ModelObject* node = nullptr;
    // dynamic_cast of a null pointer gives null, so a missing object falls through the chain and
    // ends at the same check as an object of another class.
    if (auto* o = dynamic_cast<Spread*>(obj)) node = o;
    else if (auto* o = dynamic_cast<SpreadLayer*>(obj)) node = o;
    else if (auto* o = dynamic_cast<Page*>(obj)) node = o;
    else if (auto* o = dynamic_cast<PageItem*>(obj)) node = o;
    if (!node) return UIDRef::gNull;
    return UIDRef(ref.db, node->Parent());
}

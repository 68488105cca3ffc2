// Collecting the page items that a story's text owns (inline frames, anchored objects, the
// items in table cells) and the page items below an item. Each collector appends to the
// caller's list in the order met and never appends a UID the list already holds.
//
// The four switches, in this order in every collector:
//   walkTextFrames   (S1) walk the children of text frames too;
//   ownedItems       (S2) append the page items the text owns, and collect the stories of
//                         text frames met among children;
//   textFrames       (S3) append the text frames met among children;
//   anchoredObjects  (S4) follow the anchored objects of the text.
#pragma once

#include "core/HostIds.h"

#include <cstdint>

struct TernInlineSwitches {
    bool walkTextFrames = false;  // S1
    bool ownedItems = false;      // S2
    bool textFrames = false;      // S3
    bool anchoredObjects = false; // S4
};

// TernCollectInlineItemsInRange over the whole story.
void TernCollectInlineItemsOfStory(const host::UIDRef& story, host::UIDList& out, TernInlineSwitches sw);

// The items owned by the text of [start, end) of the story: anchored objects (S4, with
// their stories and children), the items in the cells of tables and the other owned page
// items (S2), with the stories of the text frames among them and their children.
void TernCollectInlineItemsInRange(const host::UIDRef& story, int32_t start, int32_t end, host::UIDList& out,
                                   TernInlineSwitches sw);

// The children of `item`, in order, and theirs: page items are appended, text frames only
// with S3 (their children walked only with S1); with S2 the stories of text frames met are
// collected too.
void TernCollectChildItems(const host::UIDRef& item, host::UIDList& out, TernInlineSwitches sw);

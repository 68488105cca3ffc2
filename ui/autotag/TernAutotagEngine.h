// The autotag engine: turns a document's typed page items (autotag id > 0) and the
// autotag regions over them into the content of each spread's autotag EI. Per spread the
// items are collected in hierarchy order (groups entered, items anchored in text
// included), the spread's autotag EI is kept when its content can be had (else a new one
// is made), its previous tags and nodes are removed, and each item gets one new child
// node of the root, cell by cell in region order: a text frame a data tag over its story
// and its text in the node, a graphic frame its record pointed at the node and a GRAPHIC
// in it. Items outside every cell come last, in collection order. The check-in and the
// action "Autotag Document" of the shell run it. Main thread only; an engine lives for
// one Run.
#pragma once

#include "document/LxPageItem.h"

#include "core/HostIds.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class LxXMLContent;
class TernAutotagLayer;
class TernAutotagRegion;

class TernAutotagEngine {
public:
    // What one run did, for its callers and tests.
    struct Stats {
        int32_t eisCreated = 0;   // autotag EIs made (command 75)
        int32_t nodesWritten = 0; // child nodes appended
        int32_t itemsSkipped = 0; // items left without node: unknown type, no content, bad node id
    };

    explicit TernAutotagEngine(const host::UIDRef& document);
    virtual ~TernAutotagEngine();
    TernAutotagEngine(const TernAutotagEngine&) = delete;
    TernAutotagEngine& operator=(const TernAutotagEngine&) = delete;

    // Asks the server for the autotag types (command 131, a failure shown by the call),
    // then processes every spread of the document in spread order (master spreads not).
    // Lets no exception out: one that ends a spread is logged and the next spread runs.
    void Run();

    // An engine for the document, run and destroyed: the shell's check-in preparation
    // and its action "Autotag Document". Nothing for a null reference.
    static void RunOnDocument(const host::UIDRef& document);

    // The steps of Run, public for their tests.
    // The spread's items into EI content, as the header says.
    void ProcessSpread(host::UID spread);
    // Mode 0: the typed frames of the spread, with their spread bounds, into the item list
    // (emptied first). Mode 1: the frames that carry the current layer's autotag EI into
    // the previous-item list.
    void CollectItems(host::UID spread, int32_t mode);
    // The current layer's content: the content of its autotag EI when it has one and the
    // content manager gives it; otherwise, with items collected, a new autotag EI
    // (TernCreateAutotagEi) whose ids the layer keeps and saves. Nothing without a layer.
    void EnsureAutotagEi();
    // Untags the frames of the layer's EI (text tags of their stories, item tags), clears
    // their EI and preview, and removes every child node of the content's root.
    void ClearPreviousTags(host::UID spread);
    // One new node for the item's type under the content's root, and the item tagged to
    // it. Nothing without content or for a type the server did not name.
    void TagItem(const LxPageItem& item);

    const Stats& GetStats() const { return mStats; }
    // The autotag types the last Run read: type id -> element name.
    const std::map<int32_t, std::wstring>& GetTypes() const { return mTypes; }

    // The text as one decimal int read in the given locale, blanks after it allowed;
    // throws std::bad_cast for anything else (leading blanks, a fraction, other text, a
    // value out of range).
    static int32_t StringToInt(const std::string& text, const char* localeName);

private:
    struct Entry {
        LxPageItem item;
        double left = 0, top = 0, width = 0, height = 0;
    };

    void Walk(host::UID node, int32_t mode);
    void CollectFrame(host::UID frame, int32_t mode);
    void ReleaseContent();
    // Moves the entries whose top-left corner lies in the cell (bounds included) into
    // `out`, in collection order.
    void TakeEntriesOfCell(const TernAutotagRegion& cell, std::vector<Entry>& out);

    host::UIDRef mDocument;
    host::Database* mDb = nullptr;
    std::vector<Entry> mItems;
    std::vector<LxPageItem> mPreviousItems;
    std::set<host::UID> mWalkedStories; // of the collection running
    TernAutotagLayer* mLayer = nullptr; // borrowed from the spread's holder
    std::map<int32_t, std::wstring> mTypes;
    LxXMLContent* mContent = nullptr; // one reference held
    int32_t mDocumentId = 0;
    Stats mStats;
};

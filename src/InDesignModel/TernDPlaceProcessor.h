// TernCore's process-wide processor of pending placements: the work that arises while
// things are placed into a document and cannot be done inside the host command that
// placed them. Observers record a text frame threaded into a story and the frames they
// saw created; ProcessPending, run outside any command, gives a threaded frame the EI of
// the frame before it (or raises the link error when the thread would join two EIs) and
// brings the tagged content of new items up to date. The placements kept per EI stay
// until their owner removes them. Main thread only.
#pragma once

#include "core/HostIds.h"

#include <cstdint>
#include <map>
#include <vector>

class NewEiFromLibraryCmdData;

class TernDPlaceProcessor {
public:
    // The one processor, made on first use.
    static TernDPlaceProcessor& Instance();

    // Records an item placed for the EI: true when this made the EI's entry.
    bool AddPending(const host::UIDRef& item, int32_t eiId);
    // The EI's items; an empty list for an EI without entry.
    const host::UIDList& GetPending(int32_t eiId) const;
    // The number of entries removed (0 or 1).
    int32_t RemovePending(int32_t eiId);

    void AddNewItem(const host::UIDRef& item) { mNewItems.push_back(item); }
    // The frame a host command just joined to a story's thread.
    void SetThreadedFrame(const host::UIDRef& frame) { mThreadedFrame = frame; }
    const host::UIDRef& GetThreadedFrame() const { return mThreadedFrame; }

    // The EI shared by the selected boxes: > 0, 0 for none, -1 for boxes of several EIs.
    void SetSelectedEiId(int32_t eiId) { mSelectedEiId = eiId; }
    int32_t GetSelectedEiId() const { return mSelectedEiId; }

    // The threaded frame, then the new items (both forgotten afterwards).
    void ProcessPending();

    // Fills the target EI with the content of the library EI for the placed items of the
    // command data, and hands the target's content and the copied node ids to the data.
    void ApplyLibraryEi(int32_t libraryEiId, int32_t targetEiId, NewEiFromLibraryCmdData& data);

    virtual ~TernDPlaceProcessor() = default;

private:
    TernDPlaceProcessor() = default;
    void ProcessThreadedFrame();
    void ProcessNewItems();

    host::UIDRef mThreadedFrame;
    std::vector<host::UIDRef> mNewItems;
    std::map<int32_t, host::UIDList> mPending;
    host::UIDList mEmpty;
    int32_t mSelectedEiId = 0;
};

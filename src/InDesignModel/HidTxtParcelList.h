// The parcel list of the hidden-text object's thread. Hidden text is never composed, so
// the list has no parcels: every parcel query answers "none" and the composer composes
// nothing. The list belongs to the hidden-text object's story and thread.
#pragma once

#include "model/ParcelList.h"

class HidTxtParcelList : public host::CPMUnknown<host::IParcelList> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetParcelCount() const override { return 0; }
    host::ParcelKey GetParcelKey(int32_t) const override { return {}; }
    int32_t GetParcelIndex(host::ParcelKey) const override { return -1; }
    host::PMRect GetParcelBounds(host::ParcelKey) const override { return {}; }
    host::PMMatrix GetParcelToFrameMatrix(host::ParcelKey) const override { return {}; }
    host::UIDRef GetTextModel() const override;
    host::UIDRef GetStoryThread() const override { return GetBoss()->GetRef(); }
};

class HidTxtParcelListData : public host::CPMUnknown<host::ITextParcelListData> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetFirstTextIndex(host::ParcelKey) const override { return -1; }
    int32_t GetTextSpan(host::ParcelKey) const override { return 0; }
    host::ParcelKey GetParcelContaining(int32_t) const override { return {}; }
    host::UIDRef GetTextModel() const override;
    host::UIDRef GetStoryThread() const override { return GetBoss()->GetRef(); }
};

class HidTxtParcelListComposer : public host::CPMUnknown<host::ITextParcelListComposer> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t ComposeThrough(int32_t) override { return 0; }
    bool IsFullyComposed() const override { return true; }
};

// The parcel list of a story thread: the places (parcels) the thread's text is composed
// into, the text each parcel holds, and the composer that fills them. A thread that is
// never shown answers with a list without parcels.
#pragma once

#include "core/Geometry.h"
#include "core/HostObject.h"

namespace host {

constexpr InterfaceID IID_IPARCELLIST{0x0301};
constexpr InterfaceID IID_ITEXTPARCELLISTDATA{0x0302};
constexpr InterfaceID IID_ITEXTPARCELLISTCOMPOSER{0x0303};

// Names one parcel of a list; an empty key names none.
struct ParcelKey {
    int32_t value = -1;
    bool IsEmpty() const { return value < 0; }
    bool operator==(const ParcelKey&) const = default;
};

// The parcels of a story thread.
class IParcelList : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPARCELLIST;
    virtual int32_t GetParcelCount() const = 0;
    // The key of parcel `index`; empty when there is none.
    virtual ParcelKey GetParcelKey(int32_t index) const = 0;
    // The index of `key` in the list; -1 when it is not there.
    virtual int32_t GetParcelIndex(ParcelKey key) const = 0;
    // The parcel's bounds in its own coordinates; empty for an unknown key.
    virtual PMRect GetParcelBounds(ParcelKey key) const = 0;
    // From the parcel's coordinates to its frame's; identity for an unknown key.
    virtual PMMatrix GetParcelToFrameMatrix(ParcelKey key) const = 0;
    // The story and the thread (its owner's UIDRef) the list belongs to.
    virtual UIDRef GetTextModel() const = 0;
    virtual UIDRef GetStoryThread() const = 0;
};

// The text of the parcels of a story thread.
class ITextParcelListData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTPARCELLISTDATA;
    // The first text index composed into `key`; -1 when unknown.
    virtual int32_t GetFirstTextIndex(ParcelKey key) const = 0;
    // The number of text units composed into `key`.
    virtual int32_t GetTextSpan(ParcelKey key) const = 0;
    // The parcel that holds text index `index`; empty when none does.
    virtual ParcelKey GetParcelContaining(int32_t index) const = 0;
    virtual UIDRef GetTextModel() const = 0;
    virtual UIDRef GetStoryThread() const = 0;
};

// Composes a story thread's text into its parcels.
class ITextParcelListComposer : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTPARCELLISTCOMPOSER;
    // Composes through text index `index` (-1: all); returns the text units composed.
    virtual int32_t ComposeThrough(int32_t index) = 0;
    // True when nothing is left to compose.
    virtual bool IsFullyComposed() const = 0;
};

} // namespace host

// Hidden text: a run of text kept in a further thread of a story, owned by the anchor
// character U+FEFF in the visible text; stored, copied and undone with the story, never
// composed. This interface is the hidden-text object's own role.
#pragma once

#include "TernIDs.h"
#include "core/ObjectModel.h"

class IHidTxtModel : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_IHIDTXTMODEL;
    // The story that holds the hidden thread (or the anchor); a null reference when none.
    virtual host::UIDRef GetTextModel() const = 0;
    // The thread's text without its closing carriage return.
    virtual bool GetThreadData(int32_t* start, int32_t* length) const = 0;
    // The thread's text with its closing carriage return: what the commands edit.
    virtual bool GetHiddenRange(int32_t* start, int32_t* length) const = 0;
    // Enters this object at `anchor` of `story` and gives it a thread holding one carriage
    // return. 0 on success.
    [[nodiscard]] virtual host::ErrorCode CreateThread(host::UID story, int32_t anchor) = 0;
    // Removes the thread with its text and clears the object's anchor entry. 0 on success.
    [[nodiscard]] virtual host::ErrorCode RemoveThread() = 0;
    virtual bool IsThreaded() const = 0;
    virtual void SetThreaded(bool threaded) = 0;
};

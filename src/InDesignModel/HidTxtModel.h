// The roles of the hidden-text object (class kHidTxtModelBoss): the model with its
// persistent threaded flag, the story-thread dictionary and thread it answers for, and the
// owned-item role of its anchor.
#pragma once

#include "IHidTxtModel.h"
#include "model/OwnedItemProtocol.h"

namespace host { class Story; }

class HidTxtModel : public host::CPMUnknown<IHidTxtModel> {
public:
    using CPMUnknown::CPMUnknown;
    host::UIDRef GetTextModel() const override;
    bool GetThreadData(int32_t* start, int32_t* length) const override;
    bool GetHiddenRange(int32_t* start, int32_t* length) const override;
    [[nodiscard]] host::ErrorCode CreateThread(host::UID story, int32_t anchor) override;
    [[nodiscard]] host::ErrorCode RemoveThread() override;
    bool IsThreaded() const override { return mThreaded; }
    void SetThreaded(bool threaded) override;
    // Stores the threaded flag (the only stored field).
    static void ReadWrite(host::IPMUnknown* instance, host::HostStream& s, host::ImplementationID impl);

private:
    host::Story* FindStory() const;
    bool mThreaded = false;
};

class HidTxtStoryThreadDict : public host::CPMUnknown<host::IStoryThreadDict> {
public:
    using CPMUnknown::CPMUnknown;
    bool GetThreadRange(int32_t* start, int32_t* span) const override;
    void GetAnchorRange(int32_t* start, int32_t* span) const override;
};

class HidTxtStoryThread : public host::CPMUnknown<host::IStoryThread> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetTextStart() const override;
    int32_t GetTextEnd() const override;
    host::UIDRef GetDictionary() const override { return GetBoss()->GetRef(); }
    host::UIDRef GetTextModel() const override;
    host::UIDRef GetParcelList() const override { return GetBoss()->GetRef(); }
};

class HidTxtOwnedItem : public host::CPMUnknown<host::IOwnedItem> {
public:
    using CPMUnknown::CPMUnknown;
    host::InterfacePtr<host::ITextModelMemento> NewMemento() override;
    host::InterfacePtr<host::ICommand> NewDeleteCommand() override;
};

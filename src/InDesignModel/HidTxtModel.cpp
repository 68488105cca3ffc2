/*
 * Locates hidden text by searching the stories of the object's database for its thread or anchor,
 * and adds or removes that thread. Positions are looked up on each call and not cached, so they
 * follow edits of the story. The dictionary and thread roles hold no state and pass their
 * questions to the model on the same object. The owned-item role hands out the memento and the
 * delete command for the text that holds the anchor.
 */
#include "HidTxtModel.h"

#include "HidTxtMemento.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"
#include "model/Story.h"
#include "model/TextModel.h"
#include "OvUTF8Conv.h"

namespace {
// Only the model registers a stream function; the other roles have nothing to store.
TernRegisteredImplementation<HidTxtModel, IHidTxtModel> gHidTxtModel(tern::kHidTxtModelImpl, &HidTxtModel::ReadWrite);
TernRegisteredImplementation<HidTxtStoryThreadDict, host::IStoryThreadDict>
    gHidTxtStoryThreadDict(tern::kHidTxtStoryThreadDictImpl);
TernRegisteredImplementation<HidTxtStoryThread, host::IStoryThread> gHidTxtStoryThread(tern::kHidTxtStoryThreadImpl);
TernRegisteredImplementation<HidTxtOwnedItem, host::IOwnedItem> gHidTxtOwnedItem(tern::kHidTxtOwnedItemImpl);

// The story of `db` that holds the thread of `object`, or (when it has none) its anchor.
host::Story* HidTxtStoryOf(host::Database* db, host::UID object)
{
    if (!db || object == host::kInvalidUID) return nullptr;
    host::Story* anchored = nullptr;
    // A thread in a later story wins over an anchor in an earlier one, so the anchor is only the
    // answer after the whole list is searched. With the anchor in the first story and the thread
    // in the third, the third is returned.
    for (host::UID uid : host::TextModel::Stories(db)) {
        host::Story* s = host::TextModel::GetStory(db, uid);
        if (!s) continue;
        for (const auto& t : s->Threads())
            if (t.dict == object) return s;
        if (!anchored && s->AnchorOf(object) >= 0) anchored = s;
    }
    return anchored;
}

host::InterfacePtr<IHidTxtModel> HidTxtModelOf(const host::HostObject* boss)
{
    return host::QueryAs<IHidTxtModel>(const_cast<host::HostObject*>(boss));
}
} // namespace

host::Story* HidTxtModel::FindStory() const
{
    return HidTxtStoryOf(GetBoss()->GetDataBase(), GetBoss()->GetUID());
}

host::UIDRef HidTxtModel::GetTextModel() const
{
    host::Story* s = FindStory();
    return s ? s->GetRef() : host::UIDRef();
}

bool HidTxtModel::GetThreadData(int32_t* start, int32_t* length) const
{
    host::Story* s = FindStory();
    return s && s->ThreadRange(GetBoss()->GetUID(), start, length);
}

// For the hidden text "abc" starting at 120, GetThreadData gives 120 and 3, and this gives 120 and
// 4. Empty hidden text still has length 1 here.
bool HidTxtModel::GetHiddenRange(int32_t* start, int32_t* length) const
{
    if (!GetThreadData(start, length)) return false;
    *length += 1; // the thread's closing carriage return
    return true;
}

host::ErrorCode HidTxtModel::CreateThread(host::UID storyUid, int32_t anchor)
{
    host::Database* db = GetBoss()->GetDataBase();
    host::Story* s = db ? host::TextModel::GetStory(db, storyUid) : nullptr;
    const host::UID self = GetBoss()->GetUID();
    // The anchor must be the index of an existing character, so the end of the text is refused.
    // These checks come before the first change, so a failure leaves the story untouched.
    if (!s || anchor < 0 || anchor >= s->TextLength()) return host::kFailure;
    for (const auto& t : s->Threads())
        if (t.dict == self) return host::kFailure; // threaded already
    s->SetOwnedItem(anchor, {self, tern::kHidTxtModelBoss});
    // The story gives a new thread its closing carriage return: the hidden text's one CR.
    s->AddThread(self);
    SetThreaded(true);
    return host::kSuccess;
}

host::ErrorCode HidTxtModel::RemoveThread()
{
    host::Story* s = FindStory();
    if (!s) return host::kFailure;
    const host::UID self = GetBoss()->GetUID();
    s->RemoveThread(self);
    SetThreaded(false);
    // The anchor character stays in the text; only its entry is changed to name no object. Its
    // index is looked up after the thread has gone, so it fits the text as it now stands.
    if (const int32_t anchor = s->AnchorOf(self); anchor >= 0)
        s->SetOwnedItem(anchor, {host::kInvalidUID, tern::kHidTxtModelBoss});
    return host::kSuccess;
}

// Changes the flag alone; the caller must add or remove the thread in the story to match. An
// unchanged value returns before PreDirty, so it does not mark the object as changed.
void HidTxtModel::SetThreaded(bool threaded)
{
    if (threaded == mThreaded) return;
    PreDirty();
    mThreaded = threaded;
}

void HidTxtModel::ReadWrite(host::IPMUnknown* instance, host::HostStream& s, host::ImplementationID)
{
    auto* self = static_cast<HidTxtModel*>(static_cast<IHidTxtModel*>(instance));
    // The same code reads and writes: the field is loaded first, then XferInt either stores the
    // number or replaces it. The stored form is one 16-bit integer, and a value other than 0 reads
    // as true.
    int16_t threaded = self->mThreaded ? 1 : 0;
    s.XferInt(threaded);
    self->mThreaded = threaded != 0;
}

bool HidTxtStoryThreadDict::GetThreadRange(int32_t* start, int32_t* span) const
{
    int32_t length = 0;
    host::InterfacePtr<IHidTxtModel> model = HidTxtModelOf(GetBoss());
    if (!model || !model->GetHiddenRange(start, &length)) {
        *start = -1;
        *span = 0;
        return false;
    }
    *span = length;
    return true;
}

// Answers in three steps: the whole thread with its carriage return when threaded, else the single
// anchor character, else an empty range at the end of the story. An anchor at 17 without a thread
// gives 17 and 1; without a story both are 0.
void HidTxtStoryThreadDict::GetAnchorRange(int32_t* start, int32_t* span) const
{
    host::InterfacePtr<IHidTxtModel> model = HidTxtModelOf(GetBoss());
    if (model && model->IsThreaded() && GetThreadRange(start, span)) return;
    host::Story* s = HidTxtStoryOf(GetBoss()->GetDataBase(), GetBoss()->GetUID());
    const int32_t anchor = s ? s->AnchorOf(GetBoss()->GetUID()) : -1;
    if (anchor >= 0) {
        *start = anchor;
        *span = 1;
        return;
    }
    *start = s ? s->TextLength() : 0;
    *span = 0;
}

int32_t HidTxtStoryThread::GetTextStart() const
{
    int32_t start = 0, length = 0;
    host::InterfacePtr<IHidTxtModel> model = HidTxtModelOf(GetBoss());
    return model && model->GetHiddenRange(&start, &length) ? start : -1;
}

// The end is exclusive and lies behind the carriage return: 124 for "abc" at 120. Without a thread
// this is 0 while GetTextStart is -1, so test the start for -1.
int32_t HidTxtStoryThread::GetTextEnd() const
{
    int32_t start = 0, length = 0;
    host::InterfacePtr<IHidTxtModel> model = HidTxtModelOf(GetBoss());
    return model && model->GetHiddenRange(&start, &length) ? start + length : 0;
}

host::UIDRef HidTxtStoryThread::GetTextModel() const
{
    host::InterfacePtr<IHidTxtModel> model = HidTxtModelOf(GetBoss());
    return model ? model->GetTextModel() : host::UIDRef();
}

host::InterfacePtr<host::ITextModelMemento> HidTxtOwnedItem::NewMemento()
{
    try {
        host::ObjRef<host::HostObject> boss = host::GetObjectModel().CreateObject(tern::kHidTxtMementoBoss);
        auto memento = host::QueryAs<host::ITextModelMemento>(boss.get());
        // The cast relies on kHidTxtMementoBoss having HidTxtMemento as its memento
        // implementation; a different class there would break it.
        if (memento) static_cast<HidTxtMemento*>(memento.get())->SetObject(GetBoss()->GetRef());
        return memento;
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << "Hidden text memento: " << Utf8ToWide(e.what());
        return {};
    }
}

host::InterfacePtr<host::ICommand> HidTxtOwnedItem::NewDeleteCommand()
{
    host::InterfacePtr<host::ICommand> cmd = host::CmdUtils::CreateCommand(tern::kHidTxtModelDeleteCmdBoss);
    if (cmd) cmd->SetItemList(host::UIDList(GetBoss()->GetRef()));
    return cmd;
}

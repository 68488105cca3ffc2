/*
 * Keeps two flags, `prepared` and `option`, on a story through an interface added to the text
 * story's class. Writes go through commands: StoryImport builds one, its Do checks the items and
 * calls the setters of the state. Reads skip the commands and look only for a state that already
 * exists, with fixed answers when there is none. RegisterStoryImportClasses has to run before the
 * commands can be created.
 */
#include "model/StoryImport.h"
#include "model/Story.h"
#include "model/TextModel.h"
#include "model/private/Fail.h"

namespace host {

namespace {

constexpr ImplementationID kStoryImportStateImpl{0x7B75};
constexpr ImplementationID kStoryImportCmdImpl{0x7B76};

class IStoryImportState : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISTORYIMPORTSTATE;
    // These defaults match what IsPrepared and GetOption answer for a story without a state, so a
    // missing state and an untouched one read the same.
    bool prepared = false;
    bool option = true;
};

class StoryImportState : public CPMUnknown<IStoryImportState> {
public:
    using CPMUnknown::CPMUnknown;
    // One-way: no setter here turns the flag off again. A repeated call returns before PreDirty,
    // so it marks no change.
    void SetPrepared()
    {
        if (prepared) return;
        PreDirty();
        prepared = true;
    }
    void SetOption(bool value)
    {
        if (option == value) return;
        PreDirty();
        option = value;
    }
    // The order of the two calls is the stored layout; swapping them would exchange the flags in
    // data already written.
    static void Xfer(IPMUnknown* p, HostStream& s, ImplementationID)
    {
        auto* d = static_cast<StoryImportState*>(static_cast<IStoryImportState*>(p));
        s.XferBool(d->prepared);
        s.XferBool(d->option);
    }
};

bool IsStory(const UIDRef& ref)
{
    return ref.db && ref.db->Get<Story>(ref.uid);
}

InterfacePtr<IStoryImportState> ExistingState(const UIDRef& story)
{
    Story* s = story.db ? story.db->Get<Story>(story.uid) : nullptr;
    if (!s) return {};
    return InterfacePtr<IStoryImportState>(
        static_cast<IStoryImportState*>(s->QueryExistingInterface(IID_ISTORYIMPORTSTATE)));
}

struct StoryImportCmd : Command {
    using Command::Command;
    static IPMUnknown* Create(HostObject* boss) { return static_cast<ICommand*>(new StoryImportCmd(boss)); }
    static void Destroy(IPMUnknown* p) { delete static_cast<StoryImportCmd*>(static_cast<ICommand*>(p)); }
    void Do() override
    {
        Database* db = GetTarget();
        // All items are checked before the first is changed: with two stories and one other object
        // in the list, neither story is touched.
        for (UID uid : GetItemList())
            if (!IsStory(UIDRef(db, uid))) return Fail(kInvalidItemError);
        const bool prepare = GetCommandClass() == kPrepareStoryForImportCmdBoss;
        // Used only by the option command; Prepare sets no such data.
        const bool value = Data().GetOr<bool>(IID_IBOOLDATA, true);
        for (UID uid : GetItemList()) {
            InterfacePtr<IStoryImportState> state(UIDRef(db, uid));
            if (!state) continue;
            auto* impl = static_cast<StoryImportState*>(state.get());
            if (prepare) impl->SetPrepared();
            else impl->SetOption(value);
        }
    }
};

} // namespace

bool StoryImport::IsPrepared(const UIDRef& story)
{
    InterfacePtr<IStoryImportState> state = ExistingState(story);
    return state && state->prepared;
}

bool StoryImport::GetOption(const UIDRef& story)
{
    // Without this test, an object that is no story would get true, the answer for a story without
    // a state.
    if (!IsStory(story)) return false;
    InterfacePtr<IStoryImportState> state = ExistingState(story);
    return !state || state->option;
}

ErrorCode StoryImport::Prepare(const UIDRef& story)
{
    if (!IsStory(story)) return kInvalidItemError;
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kPrepareStoryForImportCmdBoss);
    if (!cmd) return kFailure;
    cmd->SetItemList(UIDList(story));
    return CmdUtils::ProcessCommand(cmd.get());
}

ErrorCode StoryImport::SetOption(const UIDList& stories, bool value)
{
    // An empty list counts as done, and no command is processed.
    if (stories.empty()) return kSuccess;
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kSetStoryOptionCmdBoss);
    if (!cmd) return kFailure;
    cmd->SetItemList(stories);
    cmd->Data().Set<bool>(IID_IBOOLDATA, value);
    return CmdUtils::ProcessCommand(cmd.get());
}

void RegisterStoryImportClasses(ObjectModel& om)
{
    om.RegisterImplementation(
        {kStoryImportStateImpl,
         [](HostObject* b) -> IPMUnknown* { return static_cast<IStoryImportState*>(new StoryImportState(b)); },
         [](IPMUnknown* p) { delete static_cast<StoryImportState*>(static_cast<IStoryImportState*>(p)); }, nullptr,
         &StoryImportState::Xfer, PluginID()});
    om.RegisterAddIn({kTextStoryBoss, {{IID_ISTORYIMPORTSTATE, kStoryImportStateImpl}}});
    om.RegisterImplementation(
        {kStoryImportCmdImpl, &StoryImportCmd::Create, &StoryImportCmd::Destroy, nullptr, nullptr, PluginID()});
    // Both command classes share one implementation; Do tells them apart by GetCommandClass.
    om.RegisterBuiltinClass(kPrepareStoryForImportCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, kStoryImportCmdImpl}});
    om.RegisterBuiltinClass(kSetStoryOptionCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, kStoryImportCmdImpl}});
}

} // namespace host

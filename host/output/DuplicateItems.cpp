/*
 * Copies page items within one document as a single command. DuplicateItems::Run packs the items,
 * target layer and offset into the command, and DuplicateCmd::Do checks them all before the first
 * copy is made. Do then works in two passes, first copying the items and then threading the copied
 * frames. The command's item list carries the sources in and the copies out.
 */
#include "output/DuplicateItems.h"
#include "model/private/Fail.h"

#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "output/Scrap.h"

#include <map>

namespace host {

namespace {

struct DuplicateCmd : Command {
    using Command::Command;
    void Do() override
    {
        const UIDList& items = GetItemList();
        Database* db = items.GetDataBase();
        const UIDRef layerRef = Data().GetOr<UIDRef>(IID_IUIDDATA, {});
        const PMPoint offset = Data().GetOr<PMPoint>(IID_IPOINTDATA, {});
        // A UID means something only in its own database, so the layer is looked up only when its
        // reference names the items' database.
        auto* layer = db && layerRef.db == db ? db->Get<SpreadLayer>(layerRef.uid) : nullptr;
        if (!layer || layer->IsPagesLayer()) return Fail(kInvalidItemError);
        if (items.empty()) return Fail(kFailure, L"Nothing to duplicate.");
        for (UID u : items)
            if (!db->Get<PageItem>(u)) return Fail(kInvalidItemError);

        const PMMatrix place = PMMatrix::Translation(offset.x, offset.y);
        std::map<UID, UID> copyOf;
        UIDList made(db);
        for (UID u : items) {
            // Items are copied one per call so that each source can be paired with its copy in
            // copyOf, which the threading pass needs.
            const std::vector<UID> one = ItemCopy::CopyInto(db, {u}, db, layer->GetUID(), place);
            if (one.empty()) continue;
            layer->InsertChild(one.front(), -1);
            copyOf[u] = one.front();
            made.push_back(one.front());
        }
        // Threads among the duplicated frames are kept between their copies.
        for (UID u : items) {
            // Needs a pass of its own, as the next frame of a thread may come later in the item
            // list and must have its copy by then.
            auto found = copyOf.find(u);
            if (found == copyOf.end()) continue;
            Story* story = TextModel::GetStory(db, TextModel::StoryOfFrame(db, u));
            if (!story) continue;
            const std::vector<UID>& frames = story->Frames();
            // Only direct neighbours are joined. In a story through frames A, B and C, duplicating
            // A and B threads their copies, while duplicating A and C threads nothing because B
            // has no copy. The last frame has no successor, hence i + 1.
            for (size_t i = 0; i + 1 < frames.size(); ++i) {
                if (frames[i] != u) continue;
                auto next = copyOf.find(frames[i + 1]);
                if (next != copyOf.end() && TextCmds::ThreadAfter(UIDRef(db, found->second), next->second) != kSuccess)
                    return Fail(kFailure, L"The duplicated frames could not be threaded.");
            }
        }
        // The sources are replaced only after both passes have walked them.
        SetItemList(made);
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{kItemsCreatedChange, IID_IPAGEITEM_CHANGES}, {GetCommandClass(), IID_IHIERARCHY}};
    }
    std::string CreateName() const override { return "Duplicate"; }
};

} // namespace

ErrorCode DuplicateItems::Run(const UIDList& items, const UIDRef& layer, PMPoint offset, UIDList* copies)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kDuplicateCmdBoss);
    if (!cmd) return kFailure;
    cmd->SetItemList(items);
    cmd->SetTarget(items.GetDataBase());
    cmd->Data().Set<UIDRef>(IID_IUIDDATA, layer);
    cmd->Data().Set<PMPoint>(IID_IPOINTDATA, offset);
    const ErrorCode e = CmdUtils::ProcessCommand(cmd.get());
    // `copies` is written only on success and otherwise keeps what the caller had in it.
    if (!e && copies) *copies = cmd->GetItemList();
    return e;
}

void RegisterDuplicateItemsClasses(ObjectModel& om)
{
    // The pointer was handed out through the ICommand base, so the deleter takes the same way back
    // before it reaches DuplicateCmd.
    om.RegisterImplementation({ImplementationID(0x1407),
                               [](HostObject* b) -> IPMUnknown* { return static_cast<ICommand*>(new DuplicateCmd(b)); },
                               [](IPMUnknown* p) { delete static_cast<DuplicateCmd*>(static_cast<ICommand*>(p)); },
                               nullptr, nullptr, PluginID()});
    om.RegisterBuiltinClass(kDuplicateCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x1407)}});
}

} // namespace host

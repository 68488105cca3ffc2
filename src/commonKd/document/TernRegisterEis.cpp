/*
 * Prepares a document's items for registration and applies the server's answer.
 * TernCollectEisToRegister fills the command and returns the items grouped by their present EI id;
 * after the command has run, TernCreatedEis maps those same ids to the new ones, and
 * TernRenumberRegisteredItems joins both maps. The groups must therefore be kept from before the
 * call.
 */
#include "document/TernRegisterEis.h"
#include "TernProtocol.h"

#include "document/LxPageItem.h"
#include "document/TernItemHelpers.h"
#include "document/TernRetag.h"

namespace {
} // namespace

std::map<int32_t, host::UIDList> TernCollectEisToRegister(LxDocument& document, SCRegisterDocPages& command,
                                                          bool inline2)
{
    std::map<int32_t, host::UIDList> groups;
    std::vector<LxPageItem> items;
    document.GetPageItems(items, true, false, true, inline2);
    for (LxPageItem& item : items) {
        const int32_t eiId = item.GetEiId();
        if (eiId != 0 && item.GetEiType() >= (tern::eitype::kHighestInternal + 1)) {
            // `first` is true when the id is new to the map: three frames of EI 5 give one group
            // of three UIDs and a single SDCreateEI.
            auto [group, first] = groups.try_emplace(eiId, host::UIDList(item.GetUIDRef().db));
            group->second.push_back(item.GetUIDRef().uid);
            if (first) {
                SDCreateEI create;
                create.SetFoundEiId(eiId);
                command.AddEi(create);
            }
        } else {
            item.SetEiType(0);
            item.SetEiId(0);
        }
        // Done for registered and cleared items alike, so neither kind keeps a box id or preview
        // name.
        item.SetBoxId(0);
        if (!item.GetPreviewName().empty())
            item.SetPreviewName(std::wstring());
    }
    return groups;
}

std::map<int32_t, TernCreatedEi> TernCreatedEis(const SCRegisterDocPages& command)
{
    std::map<int32_t, TernCreatedEi> created;
    for (int i = 0; i < command.GetCreatedEiCount(); ++i) {
        SDCreateEI result(static_cast<ovs__array*>(nullptr));
        if (command.GetCreatedEi(i, result))
            created[result.GetFoundEiId()] = {result.GetNewEiId(), result.GetOriginalId(), result.GetEiTypeId()};
    }
    return created;
}

std::vector<int32_t> TernRenumberRegisteredItems(const std::map<int32_t, host::UIDList>& groups,
                                                 const std::map<int32_t, TernCreatedEi>& created)
{
    std::vector<int32_t> untagged;
    for (const auto& [eiId, group] : groups) {
        auto it = created.find(eiId);
        // A group without an answer keeps its old id and is not reported as untagged.
        if (it == created.end())
            continue;
        TernSetItemsEi(group, it->second.type, it->second.itemId);
        // The items already have their new id here; a failed retag is reported under that id, and
        // the loop goes on with the other groups.
        if (!TernRetagItems(group, it->second.itemId, kObjEi, nullptr))
            untagged.push_back(it->second.itemId);
    }
    return untagged;
}

void TernStoreRegisteredEiInfo(LxDocument& document, const SDInfoDoc& info)
{
    for (int i = 0; i < info.GetInfoEICount(); ++i) {
        SDInfoEI ei(static_cast<ovs__array*>(nullptr));
        if (!info.GetInfoEI(i, ei))
            continue;
        document.SetEiOriginalId(ei.GetEiId(), ei.GetOriginalId());
        document.SetEiName(ei.GetEiId(), ei.GetName());
        document.SetEiStatus(ei.GetEiId(), ei.GetStatus());
    }
}

/*
 * Answers script reads and writes of the tag fields that page items carry. GetProperties offers
 * the ids in kImgProperties, and AccessProperty uses the same table to decide whether a request is
 * its own or belongs to the base class. Some requests are answered before the item's record is
 * opened; the others go through the Img...Field helpers, which pair a getter and a setter of the
 * one OvKdItemData built for that request. A write of 'Ovaj' goes to PlaceFromLibrary, which takes
 * its arguments from other properties of the same request.
 */
#include "OvLxImgTagScriptProvider.h"

#include "document/LxPageItem.h"
#include "document/OvKdItemData.h"
#include "TernDPlaceProcessor.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernScriptAccessGuard.h"

#include "core/InterfacePtr.h"
#include "model/Change.h"

#include <algorithm>
#include <array>

namespace {

using host::ScriptCode;
constexpr host::ScriptID kImgPropOvaa = ScriptCode("Ovaa"), kImgPropOvab = ScriptCode("Ovab"),
                         kImgPropOvac = ScriptCode("Ovac"), kImgPropOvad = ScriptCode("Ovad"),
                         kImgPropOvae = ScriptCode("Ovae"), kImgPropOvaf = ScriptCode("Ovaf"),
                         kImgPropOvag = ScriptCode("Ovag"), kImgPropOvah = ScriptCode("Ovah"),
                         kImgPropOvai = ScriptCode("Ovai"), kImgPropOvaj = ScriptCode("Ovaj"),
                         kImgPropOval = ScriptCode("Oval"), kImgPropOvam = ScriptCode("Ovam"),
                         kImgPropOvan = ScriptCode("Ovan"), kImgPropOvao = ScriptCode("Ovao");
// An id added here is offered to scripts and claimed by AccessProperty at once, so it also needs a
// branch or a case there; without one it ends in the default and fails. The array size has to
// match the list, because a larger one would be filled up with value-initialised ids.
constexpr std::array<host::ScriptID, 14> kImgProperties = {
    kImgPropOvaa, kImgPropOvab, kImgPropOvac, kImgPropOvad, kImgPropOvae, kImgPropOvaf, kImgPropOvag,
    kImgPropOvah, kImgPropOvai, kImgPropOvaj, kImgPropOval, kImgPropOvam, kImgPropOvan, kImgPropOvao};

// An int field of the record: read returns it, write sets it.
host::ErrorCode ImgIntField(host::ScriptRequest& r, host::ScriptID id, OvKdItemData& record,
                            int32_t (OvKdItemData::*get)() const, void (OvKdItemData::*set)(int32_t))
{
    // Anything that is not a read is handled as a write, which holds because AccessProperty has
    // already refused requests that are neither.
    if (r.IsPropertyGet()) {
        r.AppendReturnData(id, (record.*get)());
        return host::kSuccess;
    }
    int32_t value = 0;
    host::ErrorCode err = r.ExtractInt32(id, value);
    // The setter runs only after a successful extraction, so a value of the wrong kind leaves the
    // field as it was and the host's code goes back to the script.
    if (err == host::kSuccess) (record.*set)(value);
    return err;
}

host::ErrorCode ImgBoolField(host::ScriptRequest& r, host::ScriptID id, OvKdItemData& record,
                             bool (OvKdItemData::*get)() const, void (OvKdItemData::*set)(bool))
{
    if (r.IsPropertyGet()) {
        r.AppendReturnData(id, (record.*get)());
        return host::kSuccess;
    }
    bool value = false;
    host::ErrorCode err = r.ExtractBool(id, value);
    if (err == host::kSuccess) (record.*set)(value);
    return err;
}

// Works like ImgIntField, but the getter hands out a reference, so the text has to be appended
// while the record is still alive.
host::ErrorCode ImgStringField(host::ScriptRequest& r, host::ScriptID id, OvKdItemData& record,
                               const std::wstring& (OvKdItemData::*get)() const,
                               void (OvKdItemData::*set)(const std::wstring&))
{
    if (r.IsPropertyGet()) {
        r.AppendReturnData(id, (record.*get)());
        return host::kSuccess;
    }
    std::wstring value;
    host::ErrorCode err = r.ExtractString(id, value);
    if (err == host::kSuccess) (record.*set)(value);
    return err;
}

} // namespace

std::vector<std::pair<host::ScriptObjectKind, host::ScriptID>> OvLxImgTagScriptProvider::GetProperties() const
{
    std::vector<std::pair<host::ScriptObjectKind, host::ScriptID>> out;
    for (host::ScriptID id : kImgProperties) out.emplace_back(host::ScriptObjectKind::kPageItem, id);
    return out;
}

host::ErrorCode OvLxImgTagScriptProvider::AccessProperty(host::ScriptID property, host::ScriptRequest& request,
                                                         const host::ScriptObject& object)
{
    if (std::find(kImgProperties.begin(), kImgProperties.end(), property) == kImgProperties.end())
        return CScriptProvider::AccessProperty(property, request, object);
    return TernGuardedScriptAccess("OvLxImgTagScriptProvider", [&]() -> host::ErrorCode {
        if (!request.IsPropertyGet() && !request.IsPropertyPut()) return host::kFailure;
        if (!object.ref.db) return host::kFailure;
        // Handled before the record is built, so this request holds no OvKdItemData of the item
        // while the placement command works on it.
        if (property == kImgPropOvaj) {
            if (request.IsPropertyGet()) {
                request.AppendReturnData(property, static_cast<int32_t>(object.ref.uid));
                return host::kSuccess;
            }
            return PlaceFromLibrary(request, object.ref);
        }
        // 'Ovae' has nothing stored behind it: a read gives 0, and a write must carry an integer,
        // which is then dropped.
        if (property == kImgPropOvae) {
            if (request.IsPropertyGet()) {
                request.AppendReturnData(property, int32_t(0));
                return host::kSuccess;
            }
            int32_t ignored = 0;
            return request.ExtractInt32(property, ignored);
        }
        // Only the read is diverted to LxPageItem; a write falls through to the switch and sets
        // the EI id in the record. The getter named in that case is therefore not reached by a
        // read.
        if (property == kImgPropOvag && request.IsPropertyGet()) {
            request.AppendReturnData(property, LxPageItem(object.ref).GetEiId());
            return host::kSuccess;
        }
        OvKdItemData record(object.ref); // written back on leaving when a field changed
        using R = OvKdItemData;
        switch (property) {
        case kImgPropOvaa: return ImgStringField(request, property, record, &R::GetTagName, &R::SetTagName);
        case kImgPropOvab: return ImgIntField(request, property, record, &R::GetTagIndex, &R::SetTagIndex);
        case kImgPropOvac: return ImgIntField(request, property, record, &R::GetTagObjectType, &R::SetTagObjectType);
        case kImgPropOvad: return ImgIntField(request, property, record, &R::GetTagObjectId, &R::SetTagObjectId);
        case kImgPropOvaf: return ImgIntField(request, property, record, &R::GetBinaryId, &R::SetBinaryId);
        case kImgPropOvag: return ImgIntField(request, property, record, &R::GetEiId, &R::SetEiId);
        case kImgPropOvah: return ImgIntField(request, property, record, &R::GetEiType, &R::SetEiType);
        case kImgPropOvai: return ImgBoolField(request, property, record, &R::IsTemplate, &R::SetIsTemplate);
        case kImgPropOval: return ImgIntField(request, property, record, &R::GetAutotagId, &R::SetAutotagId);
        case kImgPropOvam: return ImgBoolField(request, property, record, &R::IsReplaceTags, &R::SetReplaceTags);
        case kImgPropOvan: return ImgIntField(request, property, record, &R::GetVirtualPathId, &R::SetVirtualPathId);
        case kImgPropOvao:
            return ImgStringField(request, property, record, &R::GetTagRegistration, &R::SetTagRegistration);
        // Reached only by an id that is in kImgProperties but has neither a branch above nor a
        // case here.
        default: return host::kFailure;
        }
    });
}

// Once 'Ovaj' itself could be read, the script gets success whatever follows: missing arguments,
// an EI that is already pending or a failed command do not change the returned code. Command
// failures show up only in the log.
host::ErrorCode OvLxImgTagScriptProvider::PlaceFromLibrary(host::ScriptRequest& request, const host::UIDRef& item)
{
    int32_t unused = 0;
    const host::ErrorCode code = request.ExtractInt32(kImgPropOvaj, unused);
    if (code != host::kSuccess) return code;
    int32_t eiId = 0, eiType = 0;
    // With 'Ovag' 4711 and 'Ovah' 101 the placement goes on; with 'Ovah' 100, or with 'Ovag' 0, it
    // ends here without touching the item.
    if (request.ExtractInt32(kImgPropOvag, eiId) != host::kSuccess ||
        request.ExtractInt32(kImgPropOvah, eiType) != host::kSuccess || eiId == 0 || eiType <= 100)
        return code;
    // The entry has to be made before the command runs, and a false result ends the call, so the
    // command is not started for an entry that was refused.
    if (!TernDPlaceProcessor::Instance().AddPending(item, eiId)) return code;
    host::InterfacePtr<host::ICommand> cmd = host::CmdUtils::CreateCommand(tern::kNewEiFromLibraryCmdBoss);
    if (!cmd) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Script placement: no new-EI-from-library command";
        return code;
    }
    // The command receives the item and its database but no EI id; in this method the id is handed
    // over only through AddPending.
    cmd->SetItemList(host::UIDList(item));
    cmd->SetTarget(item.db);
    if (host::ErrorCode err = host::CmdUtils::ProcessCommand(cmd.get()); err != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << "Script placement: the new-EI-from-library command failed for EI " << eiId << " (" << err << ")";
    return code;
}

TERN_REGISTER_IMPLEMENTATION(OvLxImgTagScriptProvider, host::IScriptProvider, tern::kOvLxImgTagScriptProviderImpl);

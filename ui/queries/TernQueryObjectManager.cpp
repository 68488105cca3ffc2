/*
 * Builds a catalogue of query objects and their fields, partly from fixed tables and partly from
 * server answers, and finds a field by its triple. The constructor puts the objects into the map
 * through Store, then BuildIndex lays a hash table of plain field pointers over them. The map owns
 * the objects and the table only points into them, so an object stored or a field added after
 * BuildIndex would be missing from the table, and an object replaced would leave dangling
 * pointers. FindField uses the table, and falls back on the map for ids too large to pack.
 */
#include "TernQueryObjectManager.h"

#include "OvTranslate.h"
#include "SCBinaryCommands.h"
#include "SCMasterDataCommands.h"
#include "TernCEManager.h"
#include "TernQueryCatalogueTables.h"
#include "TernServerCall.h"

#include <juce_core/juce_core.h>
#include <mutex>

namespace {

// The lookup key of a triple: kind in the top 8 bits, sub id and field id in 28 bits
// each. Triples outside that range (negative or very large ids) are looked up in the maps.
struct TripleKey {
    // Keeps the three parts from overlapping in the packed key. Without this check a sub id of 1
    // << 28 would spill into the kind's bits, and two triples could share one key.
    static bool Fits(int32_t kind, int32_t subId, int32_t fieldId)
    {
        return kind >= 0 && kind < 256 && subId >= 0 && subId < (1 << 28) && fieldId >= 0 && fieldId < (1 << 28);
    }
    static uint64_t Pack(int32_t kind, int32_t subId, int32_t fieldId)
    {
        // 8 + 28 + 28 bits fill the 64 exactly: (4, 2, 3) becomes 4 << 56 | 2 << 28 | 3. The casts
        // to unsigned come before the shifts, since a kind shifted up by 56 would overflow an int.
        return (uint64_t(uint32_t(kind)) << 56) | (uint64_t(uint32_t(subId)) << 28) | uint64_t(uint32_t(fieldId));
    }
    // Mixes the key's bits into the low ones, which the table takes its slot from.
    static uint64_t Hash(uint64_t key)
    {
        key *= 0x9E3779B97F4A7C15ull;
        // The low bits of a product depend only on the low bits of the key, which hold the field
        // id. Folding the upper half down lets kind and sub id take part in the choice of slot as
        // well.
        return key ^ (key >> 32);
    }
};

// Definition types of server-defined fields (aux data, binary properties) to fields.
std::unique_ptr<TernCQueryField> MakeDefinedField(int32_t id, int32_t type, const std::wstring& name,
                                                  int32_t listId, int32_t choiceList, bool type8IsInteger)
{
    // Gives a field for any type number, an unknown one becoming a string field, so callers can
    // add the result without a null check. Type 8 depends on the source: an integer for
    // configuration data, a string for binary properties.
    switch (type) {
    case 2:
    case 3: return std::make_unique<TernCQueryFieldInteger>(id, name);
    case 4: return std::make_unique<TernCQueryFieldDate>(id, name);
    case 5: return std::make_unique<TernCQueryFieldBool>(id, name);
    case 7: return std::make_unique<TernCQueryFieldChoice>(id, name, choiceList, listId);
    case 8:
        if (type8IsInteger)
            return std::make_unique<TernCQueryFieldInteger>(id, name);
        return std::make_unique<TernCQueryFieldString>(id, name);
    default: return std::make_unique<TernCQueryFieldString>(id, name);
    }
}

// "BT " and the part of the file type's name after its last ".", upper-cased.
std::wstring BinaryTypeName(const std::wstring& typeName)
{
    // "a.b.tiff" gives "BT TIFF"; a name without a dot is used whole.
    const size_t dot = typeName.rfind(L'.');
    const std::wstring part = dot == std::wstring::npos ? typeName : typeName.substr(dot + 1);
    return L"BT " + std::wstring(juce::String(part.c_str()).toUpperCase().toWideCharPointer());
}

} // namespace

TernQueryObjectManager& TernQueryObjectManager::Instance()
{
    static std::once_flag once;
    static TernQueryObjectManager* instance = nullptr;
    // The first caller builds the catalogue while others wait on the flag. Nothing that runs
    // during the build may call Instance, because a nested call_once on the same flag would never
    // return.
    std::call_once(once, [] {
        static TernQueryObjectManager built;
        instance = &built;
    });
    return *instance;
}

TernQueryObjectManager::TernQueryObjectManager()
{
    for (int32_t kind : querycatalogue::kKindsBeforeObjFuncs)
        Store(querycatalogue::MakeFixedObject(kind));
    AddObjFuncs();
    for (int32_t kind : querycatalogue::kKindsAfterObjFuncs)
        Store(querycatalogue::MakeFixedObject(kind));
    AddAuxDataInstPub();
    AddAuxDataBinaries();
    // Has to come last: the table is sized from the finished map and points into its objects.
    BuildIndex();
}

TernQueryObjectManager::~TernQueryObjectManager() = default;

void TernQueryObjectManager::Store(std::unique_ptr<TernCQueryObject> object)
{
    if (!object)
        return;
    const auto key = std::make_pair(object->GetKind(), object->GetSubId());
    // An object with the same kind and sub id as an earlier one replaces and destroys it. This is
    // harmless before BuildIndex, when nothing points to the fields yet.
    mObjects[key] = std::move(object);
}

void TernQueryObjectManager::AddObjFuncs()
{
    SCGetPossibleObjectFunction command;
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return;
    for (int i = 0; i < command.GetRecordCount(); ++i) {
        SDObjFunc record;
        if (!command.GetRecord(i, record))
            continue;
        auto object = std::make_unique<TernCQueryObject>(kObjObjFunc, record.GetObjFuncId(),
                                                         record.GetName());
        querycatalogue::AddObjFuncFields(*object);
        Store(std::move(object));
    }
}

void TernQueryObjectManager::AddAuxDataInstPub()
{
    // One server call per entry. An entry without data still gets an object, named with the prefix
    // alone.
    for (const auto& [ceId, data] : TernCEManager::Instance().GetCEs()) {
        auto object = std::make_unique<TernCQueryObject>(kObjAuxDataInstPut, ceId,
                                                         Translate(L"CE ") + (data ? data->GetNameRef() : L""));
        SCGetDefAuxDataInstPub command;
        command.SetParam(ceId);
        TernServerCall call;
        if (call.Execute(command, nullptr, ShowErrors::Yes))
            for (int i = 0; i < command.GetEntryCount(); ++i)
                object->AddField(MakeDefinedField(command.GetEntryId(i), command.GetEntryType(i),
                                                  command.GetEntryName(i), command.GetEntryValue(i), 14, true));
        // Stored even when the command failed, so FindObject finds the object while FindField
        // gives null for its fields.
        Store(std::move(object));
    }
}

void TernQueryObjectManager::AddAuxDataBinaries()
{
    SCGetFileTypes types;
    TernServerCall call;
    if (!call.Execute(types, nullptr, ShowErrors::Yes))
        return;
    for (int i = 0; i < types.GetFileTypeCount(); ++i) {
        SDInfoBinaries type;
        if (!types.GetFileType(i, type))
            continue;
        const int32_t typeId = type.GetFileTypeId();
        auto object = std::make_unique<TernCQueryObject>(kObjAuxDataBinary, typeId,
                                                         BinaryTypeName(type.GetFileTypeText()));
        SCGetBinFileProperties properties;
        properties.SetFileTypeId(typeId);
        // A second call object, separate from the one that fetched the file types, whose answer
        // the loop is still reading.
        TernServerCall propertiesCall;
        if (propertiesCall.Execute(properties, nullptr, ShowErrors::Yes))
            for (int p = 0; p < properties.GetPropertyCount(); ++p) {
                SDBinFileProperty property;
                if (properties.GetProperty(p, property))
                    object->AddField(MakeDefinedField(property.GetPropertyId(), property.GetPropertyType(),
                                                      property.GetName(), property.GetChoiceListId(), 15, false));
            }
        Store(std::move(object));
    }
}

void TernQueryObjectManager::BuildIndex()
{
    // Counts every field, including those whose ids do not fit the packed key, so the table can
    // only turn out roomier than needed.
    size_t fields = 0;
    for (const auto& entry : mObjects)
        fields += entry.second->GetFields().size();
    size_t slots = 16;
    // Doubling keeps the size a power of two, which the mask needs. 20 fields want 40 slots and
    // get 64; an empty catalogue still gets 16, so a lookup has a slot to look at.
    while (slots < 2 * fields)
        slots *= 2;
    mIndex.assign(slots, {0, nullptr});
    const size_t mask = slots - 1;
    for (const auto& [key, object] : mObjects)
        for (const auto& [id, field] : object->GetFields()) {
            if (!TripleKey::Fits(key.first, key.second, id))
                continue;
            const uint64_t packed = TripleKey::Pack(key.first, key.second, id);
            size_t slot = TripleKey::Hash(packed) & mask;
            // Steps on from a taken slot and wraps from the last to the first. It ends because at
            // least half the slots stay empty.
            while (mIndex[slot].second) // a triple is in one object's fields once
                slot = (slot + 1) & mask;
            mIndex[slot] = {packed, field.get()};
        }
}

const TernCQueryObject* TernQueryObjectManager::FindObject(int32_t kind, int32_t subId) const
{
    auto it = mObjects.find({kind, subId});
    return it == mObjects.end() ? nullptr : it->second.get();
}

const TernCQueryField* TernQueryObjectManager::FindField(int32_t kind, int32_t subId, int32_t fieldId) const
{
    if (!TripleKey::Fits(kind, subId, fieldId)) { // ids beyond the packed key: the maps
        const TernCQueryObject* object = FindObject(kind, subId);
        return object ? object->FindField(fieldId) : nullptr;
    }
    const uint64_t key = TripleKey::Pack(kind, subId, fieldId);
    const size_t mask = mIndex.size() - 1;
    for (size_t slot = TripleKey::Hash(key) & mask;; slot = (slot + 1) & mask) {
        const auto& [packed, field] = mIndex[slot];
        // An empty slot ends the search with null: entries are never removed, so the key would
        // have been placed here or earlier. The test on the field also covers the triple (0, 0,
        // 0), whose key 0 equals that of an empty slot.
        if (!field || packed == key)
            return field;
    }
}

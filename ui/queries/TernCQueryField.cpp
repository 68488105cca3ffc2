/*
 * Describes one field of a query by id, type and name, and lets a choice field list its possible
 * values as a map from id to shown text. FillChoices selects the source by mListId: the global
 * data, the configuration manager or a few fixed entries. It reads the source on each call and
 * keeps no copy. Entries are added to the caller's map, which is not cleared first, and an id
 * already present gets the new text.
 */
#include "TernCQueryField.h"

#include "OvTranslate.h"
#include "TernCEManager.h"
#include "TernGlobalData.h"

#include <utility>

TernCQueryField::TernCQueryField(int32_t id, int32_t type, std::wstring name)
    : mId(id), mType(type), mName(std::move(name))
{
}

TernCQueryField::~TernCQueryField() = default;

// A plain field has no choices, so the map is left as it came.
void TernCQueryField::FillChoices(std::map<int32_t, std::wstring>& /*choices*/) const {}

TernCQueryFieldChoice::TernCQueryFieldChoice(int32_t id, std::wstring name, int32_t listId, int32_t listArgument)
    : TernCQueryField(id, kChoice, std::move(name)), mListId(listId), mListArgument(listArgument)
{
}

namespace {

// The stages of every configuration, in ascending configuration id, as
// "<configuration>-<stage>"; `stagesOf` gives a configuration's stage records.
template <class StagesOf>
void FillConfigurationStages(std::map<int32_t, std::wstring>& choices, StagesOf stagesOf)
{
    TernCEManager& manager = TernCEManager::Instance();
    for (const auto& [ceId, data] : manager.GetCEs()) {
        if (!data)
            continue;
        // A configuration named "News" with a stage "Draft" gives "News-Draft", which tells apart
        // stages of the same name in different configurations.
        const std::wstring prefix = data->GetNameRef() + L"-";
        // Stage ids alone are the keys, so if two configurations yield the same id, the later
        // one's text stays.
        for (const auto& stage : stagesOf(manager, ceId))
            choices[stage.GetId()] = prefix + stage.GetName();
    }
}

} // namespace

void TernCQueryFieldChoice::FillChoices(std::map<int32_t, std::wstring>& choices) const
{
    TernGlobalData& global = TernGlobalData::Instance();
    switch (mListId) {
    case 0:
        // The explicit reference return type matters: without it the lambda would return the stage
        // list by value, a copy for each configuration.
        FillConfigurationStages(choices, [](TernCEManager& m, int32_t ce) -> const auto& { return m.GetGroupInstStages(ce); });
        break;
    case 1:
        FillConfigurationStages(choices, [](TernCEManager& m, int32_t ce) -> const auto& { return m.GetInstPubStages(ce); });
        break;
    case 3:
        for (const auto& [id, schema] : global.GetSchemas(false))
            choices[id] = schema.GetName();
        break;
    case 5:
        for (const auto& objFuncClass : global.GetObjFuncClasses())
            choices[objFuncClass.GetId()] = objFuncClass.GetName();
        break;
    // Page stages come as pairs of id and pointer rather than as records, so
    // FillConfigurationStages does not fit. Null stages are passed over, and the texts take the
    // same "<configuration>-<stage>" form.
    case 7: {
        TernCEManager& manager = TernCEManager::Instance();
        for (const auto& [ceId, data] : manager.GetCEs()) {
            if (!data)
                continue;
            const std::wstring prefix = data->GetNameRef() + L"-";
            for (const auto& [stageId, stage] : manager.GetPageStages(ceId))
                if (stage)
                    choices[stageId] = prefix + stage->GetName();
        }
        break;
    }
    case 8:
        FillConfigurationStages(choices, [](TernCEManager& m, int32_t ce) -> const auto& { return m.GetEiStages(ce); });
        break;
    case 9:
        for (const auto& [id, user] : global.GetUsers())
            choices[id] = user.GetName();
        break;
    case 10:
        for (const auto& [id, type] : global.GetEITypes(false))
            choices[id] = type.GetName();
        break;
    case 11:
        for (const auto& action : global.GetActions(false))
            choices[action.id] = action.name;
        break;
    case 12:
        for (const auto& [id, department] : global.GetDepartments())
            choices[id] = department.GetName();
        break;
    case 13:
        for (const auto& [id, type] : global.GetBinaryFileTypes())
            choices[id] = type.GetName();
        break;
    // Both lists read the auxiliary data list named by mListArgument; the other lists ignore that
    // argument.
    case 14:
    case 15:
        for (const auto& [id, entry] : global.GetDefAuxDataList(mListArgument))
            choices[id] = entry.text;
        break;
    case 16:
        // These ids are the stored states themselves, and 0 is a real choice here, not "nothing".
        // The map sorts by id, so iterating it gives pending, rejected, accepted.
        choices[1] = Translate(L"accepted");
        choices[-1] = Translate(L"pending");
        choices[0] = Translate(L"rejected");
        break;
    case 17:
        // The prefix is the file type's name here, so a type "Image" with a stage "Raw" gives
        // "Image-Raw". The keys are again the stage ids.
        for (const auto& [typeId, type] : global.GetBinaryFileTypes()) {
            const std::wstring prefix = type.GetName() + L"-";
            for (const auto& stage : global.GetBinaryStages(typeId))
                choices[stage.GetId()] = prefix + stage.GetName();
        }
        break;
    case 18:
        // The ids are 1 and 4, not consecutive, so they must not be taken for positions in a list.
        choices[1] = Translate(L"B/N");
        choices[4] = Translate(L"Color");
        break;
    default: // 2, 4, 6 and unknown lists: no source of choices
        break;
    }
}

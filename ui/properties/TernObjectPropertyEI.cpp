/*
 * Shows an EI's properties, decides which may be edited, and offers its filter form and search.
 * GetProperties adds the common rows first and then its own, whose keys IsPropertyEditable tests
 * again, so both must use the same strings. The filter fields are built on construction under
 * separate keys, and Search passes the resulting conditions to SCGetEIs.
 */
#include "TernObjectPropertyEI.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "SCMasterDataCommands.h"
#include "SCObjectCommands.h"
#include "TernCEManager.h"
#include "TernFilteredSearch.h"
#include "TernGlobalData.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"

#include <algorithm>

TernObjectPropertyEI::TernObjectPropertyEI()
    : TernObjectProperty(kObjEi, L"Entity Information")
{
    TernObjectPropertyEI::BuildFilterFields();
}

namespace {

// The stages an EI may move to from its current one, in the configuration's order; none
// when the configuration has no valid-move records.
std::vector<TernPropertyChoice> ReachableStages(int32_t ce, int32_t current)
{
    // The loop walks the stages, not the move records, so a stage appears once even if several
    // records allow it. With stages 3, 4 and 5, current stage 3 and moves 3 to 4 and 3 to 5, the
    // result is 4 and 5; stage 3 itself is listed only if a record holds the move 3 to 3.
    TernCEManager& manager = TernCEManager::Instance();
    const auto& moves = manager.GetValidNextEIStages(ce);
    std::vector<TernPropertyChoice> choices;
    for (const TernEiStageData& stage : manager.GetEiStages(ce)) {
        const bool reachable = std::any_of(moves.begin(), moves.end(), [&](const TernValidNextStageData& record) {
            return record.Contains({current, stage.GetId()});
        });
        if (reachable)
            choices.push_back({stage.GetId(), stage.GetName()});
    }
    return choices;
}

} // namespace

void TernObjectPropertyEI::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    // Null when the item is not an EI; no further rows are added then.
    const auto* ei = AddCommonRows<TernItemEi>(list, item);
    if (!ei)
        return;
    const int32_t ce = ei->GetCEId();
    // The stages and moves belong to a CE. With CE 0 the class and schema rows are left out, and
    // the stage row offers a single blank choice with id 0.
    if (ce != 0) {
        TernGlobalData& global = TernGlobalData::Instance();
        std::vector<TernPropertyChoice> types;
        for (const auto& [id, type] : global.GetEITypes(false))
            types.push_back({id, type.GetName()});
        AddChoiceRow(list, item, L"Class", "Ei.Type", std::move(types), ei->GetTypeId());
        AddChoiceRow(list, item, L"Stage", "Ei.Stage", ReachableStages(ce, ei->GetStageId()), ei->GetStageId());
        std::vector<TernPropertyChoice> schemas;
        for (const auto& [id, schema] : global.GetSchemas(false))
            schemas.push_back({id, schema.GetName()});
        AddChoiceRow(list, item, L"Schema", "Ei.Schema", std::move(schemas), ei->GetSchemaId());
    } else {
        AddChoiceRow(list, item, L"Stage", "Ei.Stage", {{0, L" "}}, ei->GetStageId());
    }
    AddRow(list, item, TernProperty::kText, L"Publication instance", "Ei.InstancePub", ei->GetPubInstance());
    AddRow(list, item, TernProperty::kText, L"Checked out by", "Ei.CheckedoutBy", ei->GetCheckedoutBy());
    AddRow(list, item, TernProperty::kDate, L"Last check in date", "Ei.LastCheckinDate", ei->GetLastCheckinDate());
    AddRow(list, item, TernProperty::kText, L"Created by", "Ei.CreatedBy", ei->GetCreatedBy());
    AddRow(list, item, TernProperty::kDate, L"Creation date", "Ei.CreationDate", ei->GetCreationDate());
    AddRow(list, item, TernProperty::kInteger, L"Contents sequence", "Ei.ContentsSequence",
           ei->GetContentsSequence());
    // The observations come from the item's secondary text, not from a getter of the EI.
    AddRow(list, item, TernProperty::kText, L"Observations", "Ei.Observations", item->GetSecondaryText(), false);
    AddRow(list, item, TernProperty::kBoolean, L"Is template", "Ei.IsTemplate", ei->GetIsTemplate());
}

bool TernObjectPropertyEI::IsPropertyEditable(const std::string& key, const TernItem* item)
{
    // The common rule answers for items that are not EIs and for keys not singled out below, such
    // as Ei.Type, Ei.Schema and Ei.Observations.
    const bool common = TernObjectProperty::IsPropertyEditable(key, item);
    const auto* ei = tern::dyn_cast<TernItemEi>(item);
    if (!ei)
        return common;
    const int ce = ei->GetCEId(), scope = ei->GetField10();
    // These values stay read-only even where the common rule would allow an edit.
    if (key == "Ei.CheckedoutBy" || key == "Ei.LastCheckinDate" || key == "Ei.InstancePub" ||
        key == "Ei.CreatedBy" || key == "Ei.CreationDate" || key == "Ei.ContentsSequence" || key == "Ei.IsTemplate")
        return false;
    // The stage and channels need their own privilege alone.
    if (key.rfind("Ei.Channel", 0) == 0)
        return TernPrivileges::Instance().HasPrivilege(tern::priv::kChannels, ce, scope);
    // The right depends on the stage the EI is in now, so it can change after a move.
    if (key == "Ei.Stage")
        return TernPrivileges::Instance().HasStagePrivilege(tern::priv::kEiStage, ei->GetStageId(), ce, scope);
    return common;
}

void TernObjectPropertyEI::BuildFilterFields()
{
    // Column expressions of the server's EI query: fixed constants, sent unchanged.
    struct Fixed {
        const char* key;
        const wchar_t* label;
        int32_t type;
    };
    // The two date expressions turn a Unix time into a plain date, so conditions compare whole
    // days: 00:10 and 23:50 of one day give the same value.
    static const Fixed kFixed[] = {
        {"ei.ID", L"ID", TernProperty::kInteger},
        {"ei.NOMBRE", L"Name", TernProperty::kText},
        {"tipo_ei.NOMBRE", L"Type", TernProperty::kText},
        {"etapas_ei.NAME", L"Stage", TernProperty::kText},
        {"esq.NOMBRE", L"Schema", TernProperty::kText},
        {"inst_publicaciones.NOMBRE", L"Publication instance", TernProperty::kText},
        {"usuarios.NOMBRE", L"Checked out by", TernProperty::kText},
        {"cast(from_unixtime(ei.FECHA_ULTIMO_DEPOSITAR,'%Y-%m-%d') as DATE)", L"Last check in date",
         TernProperty::kDate},
        {"us2.NOMBRE", L"Created by", TernProperty::kText},
        {"cast(from_unixtime(ei.FECHA_CREACION,'%Y-%m-%d') as DATE)", L"Creation date", TernProperty::kDate},
    };
    // The empty start value selects the TernProperty value type: 0 for integers, a narrow string
    // for dates, a wide string for text. A column of another type would land in the text branch,
    // so it needs its own case.
    for (const Fixed& field : kFixed) {
        if (field.type == TernProperty::kInteger)
            AddFilterField(TernProperty(field.type, Label(field.label), field.key, true, 0, true, false));
        else if (field.type == TernProperty::kDate)
            AddFilterField(TernProperty(field.type, Label(field.label), field.key, true, std::string(), true, false));
        else
            AddFilterField(TernProperty(field.type, Label(field.label), field.key, true, std::wstring(), true, false));
    }
    SCGetDefAuxDataEI definitions;
    // Aux-data fields follow the fixed columns and are keyed under ei.AUXDATA.
    AddAuxDataFilterFields(definitions, "ei.AUXDATA");
}

void TernObjectPropertyEI::Search(const std::vector<TernFilterCondition>& conditions, OvItemsList& list)
{
    SCGetEIs command;
    RunFilteredSearch(command, conditions, list);
}

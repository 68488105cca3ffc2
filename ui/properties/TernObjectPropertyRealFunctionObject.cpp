/*
 * Supplies the rows and the edit rule of function objects to the shared row template. The object's
 * type narrows the stages and classes offered, while schemas are offered for all types. The
 * template adds the common rows first, observations included because the Spec asks for them, and
 * consults the edit rule only after its own common rule has agreed.
 */
#include "TernObjectPropertyRealFunctionObject.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernCEManager.h"
#include "TernGlobalData.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"

namespace {

void RealFunctionObjectRows(TernObjectPropertyRows<TernItemObjFunc>& kind, std::vector<TernProperty>& list,
                            const TernItem* item, const TernItemObjFunc& function)
{
    TernGlobalData& global = TernGlobalData::Instance();
    const int32_t type = function.GetObjFuncType();
    kind.AddRow(list, item, TernProperty::kColour, L"Color", "ObjFunc.Color", function.GetColor());

    // Stages and classes of the object's own function-object type only.
    std::vector<TernPropertyChoice> stages{{0, L" "}};
    // The CE selects the stage list and the type then filters it. For an object of type 2, a stage
    // whose field 6 is 3 is skipped.
    for (const TernObjFuncStageData& stage : TernCEManager::Instance().GetObjFuncStages(function.GetCEId()))
        if (stage.GetField6() == type)
            stages.push_back({stage.GetId(), stage.GetName()});
    kind.AddChoiceRow(list, item, L"Stage", "ObjFunc.Stage", std::move(stages), function.GetStageId());

    // Each of the three lists starts with a blank entry of ID 0, so an object whose value is 0 has
    // a matching choice and the list is not empty even when nothing else qualifies.
    std::vector<TernPropertyChoice> schemas{{0, L" "}};
    for (const auto& [id, schema] : global.GetSchemas(false))
        schemas.push_back({id, schema.GetName()});
    kind.AddChoiceRow(list, item, L"Schema", "ObjFunc.Schema", std::move(schemas), function.GetSchemaId());

    std::vector<TernPropertyChoice> classes{{0, L" "}};
    // Classes come from the global data and not from the CE, so the type is the only filter on
    // them.
    for (const TernObjFuncClassData& objFuncClass : global.GetObjFuncClasses())
        if (objFuncClass.GetField2() == type)
            classes.push_back({objFuncClass.GetId(), objFuncClass.GetName()});
    kind.AddChoiceRow(list, item, L"Class", "ObjFunc.Class", std::move(classes), function.GetClass());

    kind.AddRow(list, item, TernProperty::kInteger, L"Contents sequence", "ObjFunc.ContentsSequence",
                function.GetContentsSequence());
    kind.AddRow(list, item, TernProperty::kText, L"Styles doc", "ObjFunc.DocStylesName", function.GetStylesDocument());
    kind.AddRow(list, item, TernProperty::kBoolean, L"Track changes", "ObjFunc.TrackChanges",
                function.GetTrackChanges());
}

bool RealFunctionObjectEditable(const std::string& key, const TernItemObjFunc& function)
{
    const TernPrivileges& privileges = TernPrivileges::Instance();
    const int ce = function.GetCEId(), scope = function.GetField11();
    // Read-only whatever the privileges; this test comes first so that no later branch can allow
    // these keys.
    if (key == "ObjFunc.ContentsSequence" || key == "ObjFunc.DocStylesName")
        return false;
    if (key == "ObjFunc.Stage")
        return privileges.HasPrivilege(tern::priv::kObjFuncStage, ce, scope);
    if (key == "ObjFunc.TrackChanges")
        return privileges.HasPrivilege(tern::priv::kObjFuncTrackChanges, ce, scope);
    // Matches the start of the key only, so one privilege covers every channel key of the object.
    if (key.rfind("ObjFunc.Channel", 0) == 0)
        return privileges.HasPrivilege(tern::priv::kChannels, ce, scope);
    // The remaining keys, colour, schema and class among them, need nothing beyond the common
    // rule.
    return true;
}

} // namespace

TernObjectPropertyRealFunctionObject::TernObjectPropertyRealFunctionObject()
    : TernObjectPropertyRows(Spec{L"Real Function Object", &RealFunctionObjectRows, &RealFunctionObjectEditable, true})
{
}

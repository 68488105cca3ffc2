#include "TernObjectPropertyRealFunctionObject.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernCEManager.h"
#include "TernGlobalData.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"

TernObjectPropertyRealFunctionObject::TernObjectPropertyRealFunctionObject()
    : TernObjectProperty(kObjObjFunc, L"Real Function Object")
{
}

void TernObjectPropertyRealFunctionObject::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    const auto* function = AddCommonRows<TernItemObjFunc>(list, item);
    if (!function)
        return;
    TernGlobalData& global = TernGlobalData::Instance();
    const int32_t type = function->GetObjFuncType();
    AddRow(list, item, TernProperty::kColour, L"Color", "ObjFunc.Color", function->GetColor());

    // Stages and classes of the object's own function-object type only.
    std::vector<TernPropertyChoice> stages{{0, L" "}};
    for (const TernObjFuncStageData& stage : TernCEManager::Instance().GetObjFuncStages(function->GetCEId()))
        if (stage.GetField6() == type)
            stages.push_back({stage.GetId(), stage.GetName()});
    AddChoiceRow(list, item, L"Stage", "ObjFunc.Stage", std::move(stages), function->GetStageId());

    std::vector<TernPropertyChoice> schemas{{0, L" "}};
    for (const auto& [id, schema] : global.GetSchemas(false))
        schemas.push_back({id, schema.GetName()});
    AddChoiceRow(list, item, L"Schema", "ObjFunc.Schema", std::move(schemas), function->GetSchemaId());

    std::vector<TernPropertyChoice> classes{{0, L" "}};
    for (const TernObjFuncClassData& objFuncClass : global.GetObjFuncClasses())
        if (objFuncClass.GetField2() == type)
            classes.push_back({objFuncClass.GetId(), objFuncClass.GetName()});
    AddChoiceRow(list, item, L"Class", "ObjFunc.Class", std::move(classes), function->GetClass());

    AddRow(list, item, TernProperty::kInteger, L"Contents sequence", "ObjFunc.ContentsSequence",
           function->GetContentsSequence());
    AddRow(list, item, TernProperty::kText, L"Styles doc", "ObjFunc.DocStylesName", function->GetStylesDocument());
    AddRow(list, item, TernProperty::kBoolean, L"Track changes", "ObjFunc.TrackChanges", function->GetTrackChanges());
}

bool TernObjectPropertyRealFunctionObject::IsPropertyEditable(const std::string& key, const TernItem* item)
{
    if (!TernObjectProperty::IsPropertyEditable(key, item))
        return false;
    const auto* function = ItemOfKind<TernItemObjFunc>(item);
    if (!function)
        return true;
    const TernPrivileges& privileges = TernPrivileges::Instance();
    const int ce = function->GetCEId(), scope = function->GetField11();
    if (key == "ObjFunc.ContentsSequence" || key == "ObjFunc.DocStylesName")
        return false;
    if (key == "ObjFunc.Stage")
        return privileges.HasPrivilege(tern::priv::kObjFuncStage, ce, scope);
    if (key == "ObjFunc.TrackChanges")
        return privileges.HasPrivilege(tern::priv::kObjFuncTrackChanges, ce, scope);
    if (key.rfind("ObjFunc.Channel", 0) == 0)
        return privileges.HasPrivilege(tern::priv::kChannels, ce, scope);
    return true;
}

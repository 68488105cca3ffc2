#include "TernObjectPropertySketch.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernItemKinds.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"

TernObjectPropertySketch::TernObjectPropertySketch() : TernObjectProperty(kObjSketch, L"Sketch") {}

void TernObjectPropertySketch::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    const auto* sketch = AddCommonRows<TernItemSketch>(list, item);
    if (!sketch)
        return;
    AddRow(list, item, TernProperty::kText, L"Propietary", "Sketch.Propietary", sketch->GetProprietor());
}

bool TernObjectPropertySketch::IsPropertyEditable(const std::string& key, const TernItem* item)
{
    const auto* sketch = tern::dyn_cast<TernItemSketch>(item);
    if (!sketch || key != "Sketch.ItemName")
        return TernObjectProperty::IsPropertyEditable(key, item);
    // Its owner renames a sketch without further privilege.
    return TernPrivileges::Instance().HasPrivilege(tern::priv::kRenameSketch, 0, 0) ||
           TernLoginData::Instance().GetUserId() == sketch->GetField4();
}

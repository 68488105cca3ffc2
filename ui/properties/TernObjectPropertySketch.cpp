/*
 * Builds the property row particular to sketches and decides whether a sketch's name may be
 * edited. The row builder is handed to the base through Spec, while the edit check is an override.
 */
#include "TernObjectPropertySketch.h"
#include "TernProtocol.h"

#include "OvTranslate.h"
#include "TernItemKinds.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"

namespace {

void SketchRows(TernObjectPropertyRows<TernItemSketch>& kind, std::vector<TernProperty>& list, const TernItem* item,
                const TernItemSketch& sketch)
{
    kind.AddRow(list, item, TernProperty::kText, L"Propietary", "Sketch.Propietary", sketch.GetProprietor());
}

} // namespace

TernObjectPropertySketch::TernObjectPropertySketch() : TernObjectPropertyRows(Spec{L"Sketch", &SketchRows}) {}

bool TernObjectPropertySketch::IsPropertyEditable(const std::string& key, const TernItem* item)
{
    // The cast is needed to reach the owner's id; another item kind or another key goes to
    // TernObjectProperty's own check, called past the direct base.
    const auto* sketch = tern::dyn_cast<TernItemSketch>(item);
    if (!sketch || key != "Sketch.ItemName")
        return TernObjectProperty::IsPropertyEditable(key, item);
    // Its owner renames a sketch without further privilege.
    return TernPrivileges::Instance().HasPrivilege(tern::priv::kRenameSketch, 0, 0) ||
           TernLoginData::Instance().GetUserId() == sketch->GetField4();
}

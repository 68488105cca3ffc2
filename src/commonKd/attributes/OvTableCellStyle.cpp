/*
 * Holds the cell attributes in a fixed order and runs them on one cell, either writing their
 * instructions or applying their pending values. The list built in the constructor drives both
 * directions: it sets the order of the written instructions and the order in which values reach
 * the cell, so the position of a new attribute matters for both.
 */
#include "attributes/OvTableCellStyle.h"

#include "attributes/OvTEFieldsAttr.h"
#include "attributes/OvTESettingsAttrs.h"
#include "attributes/OvTEStrokeAttr.h"

OvTableCellStyle::OvTableCellStyle(host::TextWorkspace* context) : OvStyle(context)
{
    // The list, in the order of the story format.
    AddAttribute(std::make_unique<OvTEPropertyAttr>(this));
    AddAttribute(std::make_unique<OvTEPrioriyAttr>(this));
    AddAttribute(std::make_unique<OvTEInsetAttr>(this));
    AddAttribute(std::make_unique<OvTEVJustificationAttr>(this));
    AddAttribute(std::make_unique<OvTEFBaselineAttr>(this));
    AddAttribute(std::make_unique<OvTETStrokeAttr>(this));
    AddAttribute(std::make_unique<OvTELStrokeAttr>(this));
    AddAttribute(std::make_unique<OvTEBStrokeAttr>(this));
    AddAttribute(std::make_unique<OvTERStrokeAttr>(this));
    AddAttribute(std::make_unique<OvTEDiagnalsLineAttr>(this));
    AddAttribute(std::make_unique<OvTEFillColorAttr>(this));
    AddAttribute(std::make_unique<OvTEGradientFillAttr>(this));
    AddAttribute(std::make_unique<OvTEGradientStokeAttr>(this));
}

bool OvTableCellStyle::WriteCell(const host::UIDRef& table, const host::GridAddress& cell,
                                 xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    // The cast selects the cell form of Write; an attribute of another type is passed over without
    // a message.
    for (const std::unique_ptr<OvAttributes>& attr : Attributes())
        if (auto* c = dynamic_cast<OvTableCellAttr*>(attr.get())) (void)c->Write(table, cell, document, parent);
    // True whether or not an instruction was appended.
    return true;
}

bool OvTableCellStyle::ApplyCell(const host::UIDRef& table, int32_t row, int32_t column)
{
    // A value that cannot be read throws std::bad_cast out of here: the attributes after it
    // are not applied to this cell.
    for (const std::unique_ptr<OvAttributes>& attr : Attributes())
        if (auto* c = dynamic_cast<OvTableCellAttr*>(attr.get())) (void)c->Apply(table, row, column);
    // Single results are dropped: an attribute the cell refuses does not stop the ones after it or
    // change this result.
    return true;
}

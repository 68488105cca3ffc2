/*
 * Builds the table level's attribute list once, in the constructor, and runs a table through it
 * for writing and for applying. Both passes walk that one list from front to back, so the order of
 * the AddAttribute calls decides the order of the written output and of the changes made to a
 * table. Moving a call therefore changes both.
 */
#include "attributes/OvTableStyle.h"

#include "attributes/OvTBordersAttr.h"
#include "attributes/OvTDimensionsAttr.h"
#include "attributes/OvTHeaderFooterAttr.h"
#include "attributes/OvTPatternAttrs.h"
#include "attributes/OvTPropertyAttr.h"
#include "attributes/OvTSpacingsAttr.h"

OvTableStyle::OvTableStyle(host::TextWorkspace* context) : OvStyle(context)
{
    // The list, in the order of the story format.
    AddAttribute(std::make_unique<OvTHeaderFooterAttr>(this));
    AddAttribute(std::make_unique<OvTPropertyAttr>(this));
    AddAttribute(std::make_unique<OvTLBordersAttr>(this));
    AddAttribute(std::make_unique<OvTRBordersAttr>(this));
    AddAttribute(std::make_unique<OvTTBordersAttr>(this));
    AddAttribute(std::make_unique<OvTBBordersAttr>(this));
    AddAttribute(std::make_unique<OvTSpacingsAttr>(this));
    AddAttribute(std::make_unique<OvTRDimenionsAttr>(this));
    AddAttribute(std::make_unique<OvTRKeepsAttr>(this));
    AddAttribute(std::make_unique<OvTCDimenionsAttr>(this));
    AddAttribute(std::make_unique<OvTColStrokeAttr>(this));
    AddAttribute(std::make_unique<OvTColFillPatternAttr>(this));
    AddAttribute(std::make_unique<OvTColStokePatternAttr>(this));
    AddAttribute(std::make_unique<OvTRowStokeAttr>(this));
    AddAttribute(std::make_unique<OvTRowFillPatternAttr>(this));
    AddAttribute(std::make_unique<OvTRowStrokePatternAttr>(this));
}

bool OvTableStyle::WriteTable(const host::UIDRef& table, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    // The list holds plain OvAttributes, so the cast picks those that have the table calls and
    // skips the rest. A result of false does not stop the later attributes.
    for (const std::unique_ptr<OvAttributes>& attr : Attributes())
        if (auto* t = dynamic_cast<OvTableAttr*>(attr.get())) (void)t->Write(table, document, parent);
    return true;
}

bool OvTableStyle::ApplyTable(const host::UIDRef& table)
{
    // An exception leaves the earlier attributes applied and the later ones not.
    for (const std::unique_ptr<OvAttributes>& attr : Attributes())
        if (auto* t = dynamic_cast<OvTableAttr*>(attr.get())) (void)t->ApplyAll(table);
    return true;
}

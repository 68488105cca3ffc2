/*
 * Assembles the attributes that carry paragraph formatting. The name attribute is set apart, and
 * the others are added to the list one by one, each with this style as its owner. The list order
 * follows the story format, so moving a line changes the order of the list, and a new attribute
 * belongs at its format position rather than at the end. The style works on the paragraph level of
 * the workspace passed in, which goes straight to the base class.
 */
#include "OvParaStyle.h"

#include "OvPAlignAttr.h"
#include "OvPAlignBLineAttr.h"
#include "OvPAlignOFLAttr.h"
#include "OvPBLineAttr.h"
#include "OvPBNAttr.h"
#include "OvPBoderColorAttr.h"
#include "OvPDCCharsAttr.h"
#include "OvPDCLinesAttr.h"
#include "OvPFLIndentAttr.h"
#include "OvPHyphenAttr.h"
#include "OvPJustifyAttr.h"
#include "OvPKOptionsAttr.h"
#include "OvPLIndentAttr.h"
#include "OvPLLIndentAttr.h"
#include "OvPRIndentAttr.h"
#include "OvPRuleAttr.h"
#include "OvPSAfterAttr.h"
#include "OvPSBeforeAttr.h"
#include "OvPSpanColumnAttr.h"
#include "OvPStyleNameAttr.h"
#include "OvPTabsAttr.h"

OvParaStyle::OvParaStyle(host::TextWorkspace* context) : OvNamedStyle(context, Level::kParagraph)
{
    SetNameAttribute(std::make_unique<OvPStyleNameAttr>(this));
    // The list, in the order of the story format; the attributes not built yet take their
    // places when their classes exist.
    AddAttribute(std::make_unique<OvPAlignAttr>(this));
    AddAttribute(std::make_unique<OvPLIndentAttr>(this));
    AddAttribute(std::make_unique<OvPRIndentAttr>(this));
    AddAttribute(std::make_unique<OvPFLIndentAttr>(this));
    AddAttribute(std::make_unique<OvPLLIndentAttr>(this));
    AddAttribute(std::make_unique<OvPSAfterAttr>(this));
    AddAttribute(std::make_unique<OvPSBeforeAttr>(this));
    AddAttribute(std::make_unique<OvPDCCharsAttr>(this));
    AddAttribute(std::make_unique<OvPDCLinesAttr>(this));
    AddAttribute(std::make_unique<OvPAlignBLineAttr>(this));
    AddAttribute(std::make_unique<OvPAlignOFLAttr>(this));
    // One class serves two list entries here, told apart by the flag alone. Both calls are needed,
    // and their order is part of the list order: the entry with true comes first.
    AddAttribute(std::make_unique<OvPRuleAttr>(this, true));
    AddAttribute(std::make_unique<OvPRuleAttr>(this, false));
    AddAttribute(std::make_unique<OvPKOptionsAttr>(this));
    AddAttribute(std::make_unique<OvPTabsAttr>(this));
    AddAttribute(std::make_unique<OvPBLineAttr>(this));
    AddAttribute(std::make_unique<OvPHyphenAttr>(this));
    AddAttribute(std::make_unique<OvPJustifyAttr>(this));
    AddAttribute(std::make_unique<OvPBNAttr>(this));
    AddAttribute(std::make_unique<OvPSpanColumnAttr>(this));
    AddAttribute(std::make_unique<OvPBoderColorAttr>(this));
}

/*
 * Builds the paragraph level in a single constructor. The name attribute is handed over by its own
 * call; the others are appended one by one, and the list walks in OvStyle write them, offer them
 * values and apply them in the order of these calls.
 */
#include "attributes/OvParaStyle.h"

#include "attributes/OvPAlignAttr.h"
#include "attributes/OvPAlignBLineAttr.h"
#include "attributes/OvPAlignOFLAttr.h"
#include "attributes/OvPBLineAttr.h"
#include "attributes/OvPBNAttr.h"
#include "attributes/OvPBoderColorAttr.h"
#include "attributes/OvPDCCharsAttr.h"
#include "attributes/OvPDCLinesAttr.h"
#include "attributes/OvPFLIndentAttr.h"
#include "attributes/OvPHyphenAttr.h"
#include "attributes/OvPJustifyAttr.h"
#include "attributes/OvPKOptionsAttr.h"
#include "attributes/OvPLIndentAttr.h"
#include "attributes/OvPLLIndentAttr.h"
#include "attributes/OvPRIndentAttr.h"
#include "attributes/OvPRuleAttr.h"
#include "attributes/OvPSAfterAttr.h"
#include "attributes/OvPSBeforeAttr.h"
#include "attributes/OvPSpanColumnAttr.h"
#include "attributes/OvPStyleNameAttr.h"
#include "attributes/OvPTabsAttr.h"

OvParaStyle::OvParaStyle(host::TextWorkspace* context) : OvNamedStyle(context, Level::kParagraph)
{
    SetNameAttribute(std::make_unique<OvPStyleNameAttr>(this));
    // Every attribute of the level, in the order of the story format.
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
    // Both instances answer to "PRULE", so the order counts twice: FindAttribute returns the above
    // one, and SetValue offers it each value first, reaching the below one only after a refusal.
    AddAttribute(std::make_unique<OvPRuleAttr>(this, true));
    AddAttribute(std::make_unique<OvPRuleAttr>(this, false));
    AddAttribute(std::make_unique<OvPKOptionsAttr>(this));
    // A tab position that cannot be read throws out of OvStyle::ApplyAll. The attributes listed
    // before this one have then added theirs, and those after it are not applied.
    AddAttribute(std::make_unique<OvPTabsAttr>(this));
    AddAttribute(std::make_unique<OvPBLineAttr>(this));
    AddAttribute(std::make_unique<OvPHyphenAttr>(this));
    AddAttribute(std::make_unique<OvPJustifyAttr>(this));
    AddAttribute(std::make_unique<OvPBNAttr>(this));
    AddAttribute(std::make_unique<OvPSpanColumnAttr>(this));
    AddAttribute(std::make_unique<OvPBoderColorAttr>(this));
}

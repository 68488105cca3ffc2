#include "OvTableStyle.h"

OvTableStyle::OvTableStyle(host::TextWorkspace* context) : OvStyle(context)
{
    // The list, in the order of the story format; each takes its place with the table
    // attribute base: "THF", "TPROPERTY", "TLBORDERS", "TRBORDERS", "TTBORDERS",
    // "TBBORDERS", "TSPACINGS", "TRDIMENSIONS", "TRKEEPS", "TCDIMENSIONS", "TCOLSTROKE",
    // "TCOLFILLPTN", "TCOLSTROKEPTN", "TROWSTROKE", "TROWFILLPTN", "TROWSTROKEPTN".
}

bool OvTableStyle::WriteTable(const host::UIDRef& /*table*/, xercesc::DOMDocument* /*document*/,
                              xercesc::DOMNode* /*parent*/)
{
    // No table attribute exists yet: nothing to write.
    return true;
}

bool OvTableStyle::ApplyTable(const host::UIDRef& /*table*/)
{
    return true;
}

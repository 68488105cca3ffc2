#include "OvTableCellStyle.h"

OvTableCellStyle::OvTableCellStyle(host::TextWorkspace* context) : OvStyle(context)
{
    // The list, in the order of the story format; each takes its place with the cell
    // attribute base: "TEPROPERTY", "TEPRIORITY", "TEINSET", "TEVJUSTIFICATION",
    // "TEFBASELINE", "TETSTROKE", "TELSTROKE", "TEBSTROKE", "TERSTROKE", "TEDLINE",
    // "TEFILLCOLOR", "TEGFILL", "TEGSTROKE".
}

bool OvTableCellStyle::WriteCell(const host::UIDRef& /*table*/, const host::GridAddress& /*cell*/,
                                 xercesc::DOMDocument* /*document*/, xercesc::DOMNode* /*parent*/)
{
    // No cell attribute exists yet: nothing to write.
    return true;
}

bool OvTableCellStyle::ApplyCell(const host::UIDRef& /*table*/, int32_t /*row*/, int32_t /*column*/)
{
    return true;
}

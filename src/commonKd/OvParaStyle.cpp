#include "OvParaStyle.h"

OvParaStyle::OvParaStyle(host::TextWorkspace* context) : OvNamedStyle(context, Level::kParagraph)
{
    // Name attribute: "PSTYLENAME".
    // The list, in the order of the story format; each takes its place when its class
    // exists: "PALIGN", "PLINDENT", "PRINDENT", "PFLINDENT", "PLLINDENT", "PSAFTER",
    // "PSBEFORE", "PDCCHARS", "PDCLINES", "PALIGNBLINE", "PALIGNOFL", "PRULE" (rule
    // above), "PRULE" (rule below), "PKOPTIONS", "PTABS", "PBLINE", "PHYPHEN", "PJUSTIFY",
    // "PBN", "SPANCOL", "PBorderColor".
}

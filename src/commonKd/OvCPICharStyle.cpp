#include "OvCPICharStyle.h"

OvCPICharStyle::OvCPICharStyle(host::TextWorkspace* context) : OvNamedStyle(context, Level::kCustomMarker)
{
    // Name attribute: "CPI", when its class exists. The list stays empty.
}

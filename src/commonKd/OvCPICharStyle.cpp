#include "OvCPICharStyle.h"

#include "OvCCPIStyleNameAttr.h"

OvCPICharStyle::OvCPICharStyle(host::TextWorkspace* context) : OvNamedStyle(context, Level::kCustomMarker)
{
    // Only the name attribute; the list stays empty.
    SetNameAttribute(std::make_unique<OvCCPIStyleNameAttr>(this));
}

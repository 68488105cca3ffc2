#include "attributes/OvCPICharStyle.h"

#include "attributes/OvCCPIStyleNameAttr.h"

OvCPICharStyle::OvCPICharStyle(host::TextWorkspace* context) : OvNamedStyle(context, Level::kCustomMarker)
{
    // Only the name attribute; the list stays empty.
    SetNameAttribute(std::make_unique<OvCCPIStyleNameAttr>(this));
}

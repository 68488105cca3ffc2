// Hand-written serializers of the two positional parts whose reading the
// generated code cannot express: array slots and the local service's command.
#include "soapH.h"

// Array slots: each one is an "item" element holding any value. On input,
// children of another name are skipped the way the runtime skips unknown
// elements, and take no slot.

void soap_serialize_ovs__slot(struct soap *soap, xsd__anyType *const *a)
{
    soap_serialize_PointerToxsd__anyType(soap, a);
}

int soap_out_ovs__slot(struct soap *soap, const char *tag, int id, xsd__anyType *const *a, const char *)
{
    return soap_out_PointerToxsd__anyType(soap, tag, id, a, "xsd:anyType");
}

xsd__anyType **soap_in_ovs__slot(struct soap *soap, const char *, xsd__anyType **a, const char *)
{
    while (!soap_peek_element(soap)) {
        if (!soap_match_tag(soap, soap->tag, "item"))
            return soap_in_PointerToxsd__anyType(soap, "item", a, "xsd:anyType");
        if (soap_ignore_element(soap))
            return nullptr;
    }
    // SOAP_NO_TAG at the end of the array, or the error of a broken message.
    return nullptr;
}

// The command part of mlx:Command: written as the given element, read from the
// element found there whatever its name; the caller skips any later child.

void soap_serialize_mlx__AnyCommand(struct soap *soap, mlx__Command_Request *const *a)
{
    soap_serialize_PointerTomlx__Command_Request(soap, a);
}

int soap_out_mlx__AnyCommand(struct soap *soap, const char *tag, int id, mlx__Command_Request *const *a,
                             const char *)
{
    return soap_out_PointerTomlx__Command_Request(soap, tag, id, a, "mlx:Command-Request");
}

mlx__Command_Request **soap_in_mlx__AnyCommand(struct soap *soap, const char *, mlx__Command_Request **a,
                                               const char *)
{
    return soap_in_PointerTomlx__Command_Request(soap, nullptr, a, "mlx:Command-Request");
}

#include "TernSoapTree.h"

#include "soapH.h"

#include <vector>

bool TernHoldsAttachedFile(std::initializer_list<const ovs__array *> arrays)
{
    std::vector<const ovs__array *> pending;
    for (const ovs__array *a : arrays)
        if (a)
            pending.push_back(a);
    while (!pending.empty()) {
        const ovs__array *array = pending.back();
        pending.pop_back();
        for (int i = 0; i < array->__size; ++i) {
            const xsd__anyType *slot = array->__ptr[i];
            if (dynamic_cast<const ovs__attachedDataFile *>(slot))
                return true;
            if (auto *inner = dynamic_cast<const ovs__array *>(slot))
                pending.push_back(inner);
        }
    }
    return false;
}

void TernSoapWriteAsTree(struct soap *ctx, std::initializer_list<const ovs__array *> arrays)
{
    if (TernHoldsAttachedFile(arrays))
        soap_clr_omode(ctx, SOAP_XML_TREE);
    else
        soap_set_omode(ctx, SOAP_XML_TREE);
}

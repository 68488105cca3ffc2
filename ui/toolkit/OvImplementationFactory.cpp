#include "OvImplementationFactory.h"

OvImplementationFactory*& OvImplementationList()
{
    static OvImplementationFactory* head = nullptr;
    return head;
}

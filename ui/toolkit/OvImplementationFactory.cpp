/*
 * Holds the list head in a function-local static, ready for registrations during static
 * initialisation.
 */
#include "OvImplementationFactory.h"

TernImplementationNode*& OvDeskImplementations::Head()
{
    static TernImplementationNode* head = nullptr;
    return head;
}

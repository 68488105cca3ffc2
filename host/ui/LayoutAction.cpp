/*
 * Creates one object per registered layout action class, hands it the spread and lets it go after
 * the call.
 */
#include "ui/LayoutAction.h"

namespace host {

void RunLayoutActions(const UIDRef& spread)
{
    ObjectModel& om = GetObjectModel();
    for (ClassID cls : om.ClassesWith(IID_ILAYOUTACTION)) {
        ObjRef<HostObject> obj = om.CreateObject(cls);
        if (InterfacePtr<ILayoutAction> action = QueryAs<ILayoutAction>(obj.get())) action->DoAction(spread);
    }
}

} // namespace host

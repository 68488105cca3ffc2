// The suppressed-UI services of the loaded plug-ins (SuppressedUI.h), asked together: a
// question is suppressed when any service answers true. The services are made when the
// object is made, so one object answers one round of questions (a menu update); make a
// new one for the next round.
#pragma once

#include "ui/SuppressedUI.h"

#include <string>
#include <vector>

namespace host {

class SuppressedUIServices {
public:
    SuppressedUIServices();
    bool empty() const { return mServices.empty(); }

    bool IsActionDisabled(ActionID action) const;
    bool IsActionHidden(ActionID action) const;
    // A menu path is asked with each of its leading parts ("Main", "Main:&Type",
    // "Main:&Type:&Font"): what suppresses a menu suppresses its submenus.
    bool IsMenuPathDisabled(const std::wstring& menuPath) const;
    bool IsMenuPathHidden(const std::wstring& menuPath) const;
    bool IsWidgetDisabled(IPMUnknown* widget) const;
    bool IsWidgetHidden(IPMUnknown* widget) const;
    bool IsDragDropDisabled(IPMUnknown* widget) const;
    bool IsToolDisabled(ClassID toolClass) const;

private:
    template <class Ask> bool Any(Ask ask) const;
    std::vector<InterfacePtr<ISuppressedUI>> mServices;
};

} // namespace host

// Observers of the active selection: told when what is selected changes, and when a
// change of the front document touches what is selected (with the suites it affects).
#pragma once

#include "core/HostIds.h"

#include <algorithm>
#include <vector>

namespace host {

// What an observer hears. For an attribute change, the suites of the selection that
// the change affects (by interface ID); empty for a selection change.
class SelectionMessage {
public:
    SelectionMessage() = default;
    explicit SelectionMessage(std::vector<InterfaceID> affected) : mAffected(std::move(affected)) {}
    bool WasSuiteAffected(InterfaceID suite) const
    {
        return std::find(mAffected.begin(), mAffected.end(), suite) != mAffected.end();
    }
    const std::vector<InterfaceID>& AffectedSuites() const { return mAffected; }

private:
    std::vector<InterfaceID> mAffected;
};

// Base of selection observers; attach to a SelectionManager. Both handlers do nothing.
class ActiveSelectionObserver {
public:
    virtual ~ActiveSelectionObserver() = default;
    virtual void HandleSelectionChanged(const SelectionMessage&) {}
    virtual void HandleSelectionAttributeChanged(const SelectionMessage&) {}
};

} // namespace host

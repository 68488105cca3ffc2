// A selection of items and the listeners told of its changes.
#pragma once
#include "TernItem.h"

#include <cstdint>
#include <vector>

class TernSelectionListener {
public:
    virtual ~TernSelectionListener() = default;
    virtual void SelectionChanged(const std::vector<TernItem*>& previous, const std::vector<TernItem*>& current) = 0;
    virtual void Notified(int32_t what, void* data) = 0;
};

// Registering listeners is not part of this interface; an implementation has to provide its own
// way.
class TernSelectionInterface {
public:
    virtual void SetSelection(const std::vector<TernItem*>& items) = 0;
    virtual void NotifyListeners(int32_t what, void* data) = 0;
    // Gives a reference, not a copy: copy the list to keep it across a later SetSelection.
    virtual const std::vector<TernItem*>& GetSelection() const = 0;
    virtual ~TernSelectionInterface() = default;
};

// The process-wide current selection. Main (UI) thread only.
#pragma once
#include "TernSelectionInterface.h"

#include <cstdint>
#include <vector>

class TernCurrentSelection : public TernSelectionInterface {
public:
    static TernCurrentSelection& Instance();
    ~TernCurrentSelection() override;

    // Holds one reference per selected item; the same list again changes nothing.
    void SetSelection(const std::vector<TernItem*>& items) override;
    void NotifyListeners(int32_t what, void* data) override;
    const std::vector<TernItem*>& GetSelection() const override { return mCurrent; }
    const std::vector<TernItem*>& GetPreviousSelection() const { return mPrevious; }
    // Forgets the listeners and releases both selections.
    void Clear();

    void AddListener(TernSelectionListener* listener);
    void RemoveListener(TernSelectionListener* listener);

private:
    TernCurrentSelection() = default;
    std::vector<TernItem*> mCurrent;
    std::vector<TernItem*> mPrevious;
    std::vector<TernSelectionListener*> mListeners;
};

// The listeners of the selection (TernSelectionListener.h): a room subscribes its own at
// start-up and unsubscribes it at shut-down; the selection observer publishes each step of
// an update to every listener, in the order they subscribed. Main thread only.
#pragma once
#include "TernSelectionListener.h"

#include <vector>

class TernSelectionBroadcaster final : public TernSelectionListener {
public:
    static TernSelectionBroadcaster& Instance();

    // Adds `listener` (not owned) once; Unsubscribe removes it.
    void Subscribe(TernSelectionListener* listener);
    void Unsubscribe(TernSelectionListener* listener);

    void RefreshAutotagPalette() override;
    void RefreshContentPalette() override;
    void RefreshPropertyPalette() override;
    void CheckDocumentUser(const host::UIDRef& document) override;
    void SetContentTagInfo(const TagInfo& info) override;
    void TemplateBoxSelectionChanged(host::SelectionManager* selection) override;
    void ToolInfoSelectionChanged(const host::UIDRef& front, host::SelectionManager* selection) override;
    void ClearToolInfo() override;
    // The first non-zero answer of the listeners; 0 when none gives one.
    int32_t GetImportPaletteCE() override;
    void SetImportPaletteCE(int32_t ceId) override;
    void UpdateImportPaletteFromDocument(const LxDocument& document) override;
    void MathSelectionChanged(ILxItemSuite* items) override;

private:
    template <class Call>
    void Each(Call call);

    std::vector<TernSelectionListener*> mListeners;
};

// A listener subscribed for its lifetime.
template <class Listener>
class TernScopedSelectionListener {
public:
    TernScopedSelectionListener() { TernSelectionBroadcaster::Instance().Subscribe(&mListener); }
    ~TernScopedSelectionListener() { TernSelectionBroadcaster::Instance().Unsubscribe(&mListener); }
    TernScopedSelectionListener(const TernScopedSelectionListener&) = delete;
    TernScopedSelectionListener& operator=(const TernScopedSelectionListener&) = delete;

private:
    Listener mListener;
};

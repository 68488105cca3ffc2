// The subscribers of the selection (TernSelectionSubscriber.h): a room subscribes its own at
// start-up and unsubscribes it at shut-down; the selection observer publishes each step of
// an update to every listener, in the order they subscribed. The listeners are the
// process's: a derived publisher (the observer's, which adds a step of its own) tells the
// same ones. Main thread only.
#pragma once
#include "TernSelectionSubscriber.h"

#include <vector>

class TernSelectionBroadcaster : public TernSelectionSubscriber {
public:
    static TernSelectionBroadcaster& Instance();

    // Adds `listener` (not owned) once; Unsubscribe removes it.
    void Subscribe(TernSelectionSubscriber* listener);
    void Unsubscribe(TernSelectionSubscriber* listener);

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
    void DocumentClosing(const host::UIDRef& document) override;

protected:
    TernSelectionBroadcaster() = default;

private:
    static std::vector<TernSelectionSubscriber*>& Listeners();
    template <class Call>
    static void Each(Call call);
};

// A listener subscribed for its lifetime.
template <class Listener>
class TernScopedSelectionSubscriber {
public:
    TernScopedSelectionSubscriber() { TernSelectionBroadcaster::Instance().Subscribe(&mListener); }
    ~TernScopedSelectionSubscriber() { TernSelectionBroadcaster::Instance().Unsubscribe(&mListener); }
    TernScopedSelectionSubscriber(const TernScopedSelectionSubscriber&) = delete;
    TernScopedSelectionSubscriber& operator=(const TernScopedSelectionSubscriber&) = delete;

private:
    Listener mListener;
};

// The "Properties" tab of the object-property panel: a plain property panel showing the
// properties of the selected server objects (those of the first; rows whose value
// differs among them emptied and shaded) and writing every finished edit to the server
// for all of them at once (command 171). A successful write is applied through the
// update manager and told to the listeners (PropertiesCommitted); a refused one shows
// the server's error and puts the old value back. Edits notified while a commit runs
// are dropped. Items are retained while held. Message thread only.
#pragma once

#include "TernPropertyPanel.h"

#include <vector>

class TernItem;

class TernPropertyItemPanel : public TernPropertyPanel {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // An edited property was written to the server.
        virtual void PropertiesCommitted() = 0;
    };

    explicit TernPropertyItemPanel(bool splitLayout = false);
    ~TernPropertyItemPanel() override;

    // Commits pending edits, then shows one item (retained), or nothing for null.
    void ShowItem(TernItem* item);
    // Commits pending edits, then shows the items (each retained): the first one's rows,
    // merged with the others'.
    void ShowItems(const std::vector<TernItem*>& items);
    // Rebuilds the rows from the first item.
    void Reload();
    // Stores and commits every row whose editor value differs from its accepted value.
    void CommitModified();
    // Writes the row's value for `items` when it is modified: accepted on success (the
    // update group applied, the rows rebuilt for a reload-flagged property, the listeners
    // told), the error shown and the row reverted on failure.
    void CommitProperty(const std::vector<TernItem*>& items, TernPropertyComponent* row);

    const std::vector<TernItem*>& GetItems() const { return mItems; }
    bool IsCommitting() const { return mCommitting; }

    // A null listener or one already added is ignored.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);
    using TernPropertyPanel::AddListener;
    using TernPropertyPanel::RemoveListener;

    // From a row: commits it unless a commit runs.
    void PropertyChanged(TernPropertyComponent* row) override;

private:
    void ReleaseItems();
    // Reload, then the other items' values merged in.
    void ReloadAndMerge();

    std::vector<TernItem*> mItems;
    juce::Array<Listener*> mItemListeners;
    bool mCommitting = false;
};

// Views that show items, the broadcast of server-side changes to them, and the
// process-wide current selection. Main (UI) thread only, except the file-time table.
#pragma once
#include "TernItem.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class TernItemContainer {
public:
    // Registers the container; the destructor unregisters it.
    TernItemContainer();
    virtual ~TernItemContainer();
    TernItemContainer(const TernItemContainer&) = delete;
    TernItemContainer& operator=(const TernItemContainer&) = delete;

    virtual void ItemsModified(const std::vector<TernItem*>& items) = 0;
    virtual void ItemsAdded(const std::vector<TernItem*>& items) = 0;
    virtual void ItemsDeleted(const std::vector<TernItem*>& items) = 0;

    // Deliver the list to every container registered when the broadcast starts and
    // still registered when its turn comes, in registration order.
    static void BroadcastAdded(const std::vector<TernItem*>& items);
    static void BroadcastDeleted(const std::vector<TernItem*>& items);
    static void BroadcastModified(const std::vector<TernItem*>& items);
    static size_t GetRegisteredCount();
};

class TernUpdateManager {
public:
    static TernUpdateManager& Instance();
    virtual ~TernUpdateManager() = default;

    // Turns the added, deleted and modified objects of a response's update group into
    // items and broadcasts them, in that order. Null does nothing.
    void Apply(ovs__array* updateGroup);

    // Records the file's current last-write time; a missing file changes nothing.
    void RememberFileTime(const std::wstring& path);
    // The file's last-write time in seconds; 0 when it does not exist.
    int64_t GetFileTime(const std::wstring& path);
    // The time recorded for the path; false when none is.
    bool GetRememberedFileTime(const std::wstring& path, int64_t& time);

private:
    TernUpdateManager() = default;
    std::recursive_mutex mLock;
    std::map<std::wstring, int64_t> mFileTimes;
};

class TernSelectionListener {
public:
    virtual ~TernSelectionListener() = default;
    virtual void SelectionChanged(const std::vector<TernItem*>& previous, const std::vector<TernItem*>& current) = 0;
    virtual void Notified(int32_t what, void* data) = 0;
};

class TernSelectionInterface {
public:
    virtual void SetSelection(const std::vector<TernItem*>& items) = 0;
    virtual void NotifyListeners(int32_t what, void* data) = 0;
    virtual const std::vector<TernItem*>& GetSelection() const = 0;
    virtual ~TernSelectionInterface() = default;
};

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

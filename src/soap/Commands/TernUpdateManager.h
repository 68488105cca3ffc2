// Server-side changes turned into items for the views, and the file times the
// client remembers. Main (UI) thread only, except the file-time table.
#pragma once
#include "TernItem.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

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
    [[nodiscard]] bool GetRememberedFileTime(const std::wstring& path, int64_t& time);

private:
    TernUpdateManager() = default;
    std::recursive_mutex mLock;
    std::map<std::wstring, int64_t> mFileTimes;
};

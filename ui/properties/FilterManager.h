// The stored filters of one user and object kind, kept by id, and the filter commands
// that load (191), save (192) and delete (193) them. The commands run without error
// dialogs: a failure changes nothing here. Hidden filters are the filter panel's own
// record of its rows; a user and kind keeps at most one once this manager has stored
// one. Message thread only; the server calls block it.
#pragma once

#include "FilterData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SDFilter;
class TernPropertyComponent;

class FilterManager {
public:
    FilterManager() = default;
    FilterManager(const FilterManager&) = delete;
    FilterManager& operator=(const FilterManager&) = delete;

    void Clear() { mFilters.clear(); }
    // Files a server record with its conditions, replacing an entry of the same id.
    void AddFilter(const SDFilter& record);
    // Empties the manager and files the filters of `user` and `kind` the server answers;
    // `defaultId` gets the id of the last one flagged default (0 when none). False
    // when the command failed (the manager stays empty).
    [[nodiscard]] bool Load(int32_t user, int32_t kind, int32_t* defaultId);
    // Stores a filter named `name` with `conditions` (their ids not sent) and files what
    // the server answers; the id of the last record answered, 0 on failure.
    [[nodiscard]] int32_t SaveFilter(int32_t user, int32_t kind, bool hidden, const std::wstring& name,
                                     const std::vector<DefFilterData>& conditions);
    // Stores `conditions` as the kind's hidden filter unless the newest hidden filter
    // held has the same conditions in the same order; once stored, deletes the other
    // hidden filters held. The id of the hidden filter now in force (0 when none and
    // the save failed).
    [[nodiscard]] int32_t SaveHiddenFilter(int32_t user, int32_t kind, const std::wstring& name,
                                           const std::vector<DefFilterData>& conditions);
    // Deletes the filter on the server and then here; false when it is not held or the
    // command failed (it is kept then).
    [[nodiscard]] bool DeleteFilter(int32_t id);

    // Puts filter `id` into the rows: each row takes the operator and values of the
    // first condition whose key is the row property's filter key; a row without one
    // becomes "Unused" with empty values. Nothing happens for an id not held.
    void ApplyToForm(int32_t id, const std::vector<TernPropertyComponent*>& rows) const;

    const FilterData* Find(int32_t id) const;
    const std::map<int32_t, FilterData>& GetFilters() const { return mFilters; }

private:
    std::map<int32_t, FilterData> mFilters;
};

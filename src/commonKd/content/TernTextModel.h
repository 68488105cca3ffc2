// Stable numbers for an exported story and its table cells, so that content sent to the
// server names them the same way every time. Numbers come from the document record's
// cell counter (shared by stories and cells) and, once handed out, are kept in the
// story's text model block (IOvDataPersist under tern::IID_ITERNTEXTMODELBLACKBOX).
// Main thread only.
#pragma once
#include "OvSerializer.h"
#include "core/HostIds.h"

#include <compare>
#include <cstdint>
#include <map>

class TernTextModel {
public:
    // The story's stored numbers. Payload: uint32 version 1 (not checked on reading),
    // int32 story number, int32 entry count N, then N × {int32 table, first, second,
    // number} in ascending key order.
    class TextModelData : public OvSerializable {
    public:
        static constexpr uint32_t kVersion = 1;
        // A table's UID and a cell's grid address as the caller gives them.
        struct GridAddressKey {
            int32_t table = 0;
            int32_t first = 0;
            int32_t second = 0;
            auto operator<=>(const GridAddressKey&) const = default;
        };

        // Loads the story's block; a story without one has no numbers.
        explicit TextModelData(const host::UIDRef& story);
        // Stores the block when changed (nothing when the story has no block interface).
        ~TextModelData() override;
        TextModelData(const TextModelData&) = delete;
        TextModelData& operator=(const TextModelData&) = delete;

        [[nodiscard]] bool Write(OvSerializer& out) override;
        // Keeps what was read up to the first failure; a later equal key replaces an earlier one.
        [[nodiscard]] bool Read(OvSerializer& in) override;

        // 0 when not assigned.
        int32_t GetStoryNumber() const { return mStoryNumber; }
        void SetStoryNumber(int32_t number);
        int32_t GetCellNumber(const GridAddressKey& key) const;
        void SetCellNumber(int32_t table, int32_t first, int32_t second, int32_t number);
        const std::map<GridAddressKey, int32_t>& GetCellNumbers() const { return mCells; }
        bool IsDirty() const { return mDirty; }

    private:
        host::UIDRef mStory;
        bool mDirty = false;
        int32_t mStoryNumber = 0;
        std::map<GridAddressKey, int32_t> mCells;
    };

    explicit TernTextModel(const host::UIDRef& story) : mStory(story) {}
    virtual ~TernTextModel() = default;

    // The cell's number, assigned on first request.
    int32_t GetCellId(uint32_t table, uint32_t first, uint32_t second);
    // The story's number, assigned on first request.
    int32_t GetStoryId();

private:
    // A new number from the counter of the story's document record; 0 when the story's
    // database has no document or the record cannot be had.
    int32_t TakeNumber() const;

    host::UIDRef mStory;
};

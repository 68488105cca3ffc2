// Walks the data tags of a text range: each call of Next moves to the next span of text
// that carries one data-tag value (adjacent runs of that value are one tag) whose object
// type is not 0, and makes it the current tag. Text edits made through RetagCurrent and
// RemoveTag keep the walk valid; other edits of the story during a walk do not.
#pragma once
#include "document/IOvLxDataTagTextAttr.h"
#include "core/InterfacePtr.h"
#include "model/TextRange.h"

#include <cstdint>
#include <string>

class COvLxTagIterator {
public:
    // An invalid range gives no tags.
    explicit COvLxTagIterator(const host::TextRange& range);
    virtual ~COvLxTagIterator();
    COvLxTagIterator(const COvLxTagIterator&) = delete;
    COvLxTagIterator& operator=(const COvLxTagIterator&) = delete;

    // Moves to the next tag; false at the range's end (or without a story or the tag
    // utilities), with no current tag then.
    bool Next();

    // The current tag's span (empty at the range's start before the first Next).
    host::RangeData GetRange() const { return mTagRange; }
    int32_t GetObjectType() const { return mObjectType; }
    int32_t GetObjectId() const { return mObjectId; }
    int32_t GetNodeId() const { return mNodeId; }
    std::wstring GetTagName() const { return mTagName; }

    // Replaces the current tag's value over its span by one with the current name and the
    // given numbers. False without a current tag or when the command fails (nothing of
    // the current tag changes then).
    [[nodiscard]] bool RetagCurrent(int32_t objectType, int32_t objectId, int32_t nodeId);
    // Clears the data tag over the current tag's span and reports the node as changed.
    // False without a current tag or when the command fails.
    [[nodiscard]] bool RemoveTag();

    // Clears the data tag over the current tag's span. False without a current tag or when
    // the command fails.
    [[nodiscard]] bool RemoveCurrentTag();
    // RemoveCurrentTag, and on success reports the current tag's node as changed.
    [[nodiscard]] bool RemoveCurrentTagAndReport();
    // After the current tag's text was replaced by `newLength` characters: moves the end of
    // the walked range by the change of length (never before its start), makes the current
    // span start ... start + newLength and goes on after it.
    void ResizeCurrentTag(int32_t newLength);

private:
    host::TextRange mRange;
    int32_t mPosition;
    host::InterfacePtr<IOvLxDataTagTextAttr> mTag;
    host::RangeData mTagRange;
    int32_t mObjectType = 0;
    int32_t mObjectId = 0;
    int32_t mNodeId = 0;
    std::wstring mTagName;
};

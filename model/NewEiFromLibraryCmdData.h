// What the new-EI-from-library command records of a placed library item, and what the
// document observer adds to it when it takes the placed items over.
#pragma once

#include "TernIDCommandData.h"
#include "core/HostIds.h"

#include <cstdint>
#include <set>
#include <vector>

class LxXMLContent;

class NewEiFromLibraryCmdData : public TernIDCommandData {
public:
    NewEiFromLibraryCmdData(const host::UIDRef& document, int32_t eiId, int32_t eiType, int32_t thirdValue)
        : mEiId(eiId), mEiType(eiType), mThirdValue(thirdValue), mDocument(document)
    {
    }

    int32_t GetEiId() const { return mEiId; }
    int32_t GetEiType() const { return mEiType; }
    // The EI that the items became or joined.
    int32_t GetThirdValue() const { return mThirdValue; }
    void SetThirdValue(int32_t v) { mThirdValue = v; }
    const host::UIDRef& GetDocument() const { return mDocument; }

    const host::UIDList& GetItems() const { return mItems; }
    void SetItems(const host::UIDList& items) { mItems = items; }
    const std::set<int32_t>& GetIdSet() const { return mIdSet; }
    void SetIdSet(const std::set<int32_t>& ids) { mIdSet = ids; }

    // Keeps the content's XML in place of the one kept before; false (nothing kept) when it
    // cannot be serialised.
    [[nodiscard]] bool StoreContent(const LxXMLContent& content);
    // Loads the kept XML into `content`; false when none is kept or it does not parse.
    [[nodiscard]] bool LoadContent(LxXMLContent& content) const;
    bool HasContent() const { return !mContent.empty(); }

    // Processed by the document observer.
    bool GetFlag() const { return mFlag; }
    void SetFlag(bool on) { mFlag = on; }
    // The items joined an existing EI.
    bool GetSecondFlag() const { return mSecondFlag; }
    void SetSecondFlag(bool on) { mSecondFlag = on; }

private:
    int32_t mEiId;
    int32_t mEiType;
    int32_t mThirdValue;
    host::UIDList mItems;
    std::set<int32_t> mIdSet;
    std::vector<uint8_t> mContent;
    host::UIDRef mDocument;
    bool mFlag = false;
    bool mSecondFlag = false;
};

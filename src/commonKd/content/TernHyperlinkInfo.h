// One destination of the document's hyperlinks as the content writer reads it: a text
// anchor (type 0), a page (1) or a URL (2), with the first hyperlink that targets it.
// A destination that cannot be read has type -1, story 0 and empty texts.
#pragma once

#include "core/HostIds.h"

#include <cstdint>
#include <string>

class TernHyperlinkInfo {
public:
    static constexpr int32_t kTextAnchor = 0;
    static constexpr int32_t kURL = 2;

    // Destination `destination` of `db`.
    TernHyperlinkInfo(host::Database* db, host::UID destination);

    host::UID GetUID() const { return mUID; }
    int32_t GetType() const { return mType; }
    // The story holding a text anchor; 0 for other destinations.
    int32_t GetId() const { return static_cast<int32_t>(mStory); }
    int32_t GetAnchorIndex() const { return mIndex; }
    const std::wstring& GetURL() const { return mURL; }
    // The destination's own name.
    const std::wstring& GetOwnName() const { return mOwnName; }
    // The targeting hyperlink's name when there is one, else the destination's own name.
    const std::wstring& GetName() const { return mTargeting ? mTargetingName : mOwnName; }
    // The first hyperlink of the table pointing here; 0 when none or not looked up.
    int32_t GetTargetingHyperlink() const { return static_cast<int32_t>(mTargeting); }
    // Looks the targeting hyperlink up in the table order.
    void FindTargetingHyperlink();

private:
    host::Database* mDb = nullptr;
    host::UID mUID = host::kInvalidUID;
    int32_t mType = -1;
    host::UID mStory = host::kInvalidUID;
    int32_t mIndex = 0;
    std::wstring mURL, mOwnName, mTargetingName;
    host::UID mTargeting = host::kInvalidUID;
};

// One hyperlink of a document as the content writer reads it, held through shared
// pointers: its UID, its name, and its source and destination records, each made on first
// use and then shared.
#pragma once

#include "content/TernHyperlinkInfo.h"
#include "content/TernHyperlinkSourceInfo.h"

#include "core/HostIds.h"

#include <cstdint>
#include <memory>
#include <string>

class LinkedObjectRef {
public:
    LinkedObjectRef(host::Database* db, host::UID hyperlink);

    host::UID GetUID() const { return mUID; }
    host::Database* GetDatabase() const { return mDb; }
    // The source story (0 when the source is not text): the walkers' id.
    int32_t GetId() { return static_cast<int32_t>(GetSource()->GetStory()); }
    const std::wstring& GetName() const { return mName; }
    host::UID GetDestinationUID() const { return mDestination; }
    bool IsDestinationInOtherDocument() const { return !mOtherDocument.empty(); }
    const std::wstring& GetOtherDocumentName() const { return mOtherDocument; }
    const std::shared_ptr<TernHyperlinkSourceInfo>& GetSource();
    // The destination record; for a destination in another document it reads as missing.
    const std::shared_ptr<TernHyperlinkInfo>& GetDestination();
    // The server id of the document holding the destination: `ownDocumentId` for this
    // document; for another one the whole number between the first "-ID" of its name and
    // the first "-V" after it, 0 when a marker is missing or the text is not a whole number.
    int32_t GetDestinationDocumentId(int32_t ownDocumentId) const;
    // The same rule on a document name.
    static int32_t DocumentIdOfName(const std::wstring& name);

private:
    host::Database* mDb;
    host::UID mUID;
    std::wstring mName, mOtherDocument;
    host::UID mDestination = host::kInvalidUID;
    std::shared_ptr<TernHyperlinkSourceInfo> mSource;
    std::shared_ptr<TernHyperlinkInfo> mDestinationInfo;
};

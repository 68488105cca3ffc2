// TernCore's model utilities on the session workspace: the per-document cache of document
// records and the process-wide flags. Main thread only.
#pragma once

#include "document/ITernModelUtils.h"

#include <cstdint>
#include <map>

class TernModelUtils : public host::CPMUnknown<ITernModelUtils> {
public:
    explicit TernModelUtils(host::HostObject* boss);
    // Frees the cache but not the records: each deletes itself on its last release.
    ~TernModelUtils() override;

    void SetDuplicating(bool on) override { mDuplicating = on; }
    bool IsDuplicating() const override { return mDuplicating; }
    void SetTextProcessingSuppressed(bool on) override { mTextProcessingSuppressed = on; }
    bool IsTextProcessingSuppressed() const override { return mTextProcessingSuppressed; }
    void SetLinkErrorPending(bool on) override { mLinkErrorPending = on; }
    bool IsLinkErrorPending() const override { return mLinkErrorPending; }
    void SetObserversLocked(bool on) override { mObserversLocked = on; }
    bool AreObserversLocked() const override { return mObserversLocked; }
    // Copies the selected boxes of EIs (types above 100) with every other box of those
    // EIs to the clipboard and keeps the centre of the copied selection.
    void CopyEi() override;
    // In a server document: pastes the clipboard, moves the copies so that their centre
    // lands on the kept one, gives them new box ids and makes one new EI on the server per
    // EI they came from, in ascending order of the old ids. TernCore's observers are off
    // meanwhile. A missing host service ends either quietly; no exception leaves them.
    void PasteEi() override;
    void SetPlacing(bool on) override { mPlacing = on; }
    bool IsPlacing() const override { return mPlacing; }
    // Kept by the process-wide placement processor.
    void SetSelectedEi(int32_t eiId) override;
    int32_t GetSelectedEi() const override;
    // Null for a null reference.
    OvKdDocData* GetDocData(const host::UIDRef& document) override;
    void RemoveDocData(const OvKdDocData* record) override;
    void SetMathPlacing(bool on) override { mMathPlacing = on; }
    bool IsMathPlacing() const override { return mMathPlacing; }
    void CloseDocData(host::Database* db) override;

private:
    bool mDuplicating = false;
    bool mTextProcessingSuppressed = false;
    bool mLinkErrorPending = false;
    bool mObserversLocked = false;
    bool mPlacing = false;
    double mCopiedCentreX = 0.0; // centre of the boxes the last CopyEi copied
    double mCopiedCentreY = 0.0;
    // By the serial of the document's database, which no later document has; not owned.
    std::map<uint64_t, OvKdDocData*> mDocData;
    bool mMathPlacing = false;
};

// TernCore's model utilities on the session workspace: the per-document cache of document
// records and the process-wide flags. Main thread only.
#pragma once

#include "ITernModelUtils.h"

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
    // Not available yet: each logs one line and does nothing.
    void CopyEi() override;
    void PasteEi() override;
    void SetPlacing(bool on) override { mPlacing = on; }
    bool IsPlacing() const override { return mPlacing; }
    // Kept by the process-wide placement processor.
    void SetSelectedEi(int32_t eiId) override;
    int32_t GetSelectedEi() const override;
    // Null for a null reference.
    OvKdDocData* GetDocData(const host::UIDRef& document) override;
    void RemoveDocData(host::Database* db) override;
    void SetMathPlacing(bool on) override { mMathPlacing = on; }
    bool IsMathPlacing() const override { return mMathPlacing; }

private:
    bool mDuplicating = false;
    bool mTextProcessingSuppressed = false;
    bool mLinkErrorPending = false;
    bool mObserversLocked = false;
    bool mPlacing = false;
    double mCopiedCentreX = 0.0; // centre of the boxes the last CopyEi copied
    double mCopiedCentreY = 0.0;
    std::map<host::Database*, OvKdDocData*> mDocData; // not owned
    bool mMathPlacing = false;
};

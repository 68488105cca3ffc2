// Transient per-document values on documents: plain fields, all zero or false when
// made, never saved and never marking the document changed.
#pragma once
#include "document/IOvTransDocData.h"

// Remembers flags and ids for a document while it is in memory, each written by its setter and
// read back by its getter. The values do not influence one another, and setting a delete flag
// deletes nothing: the code that closes the document has to read the flag and act on it. No setter
// calls PreDirty, so a change here is not announced to the host.
class OvTransDocData : public host::CPMUnknown<IOvTransDocData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetDeleteFileAfterClose(bool on) override { mDeleteFile = on; }
    bool GetDeleteFileAfterClose() const override { return mDeleteFile; }
    void SetClosing(bool on) override { mClosing = on; }
    bool IsClosing() const override { return mClosing; }
    void SetCeId(int32_t id) override { mCeId = id; }
    int32_t GetCeId() const override { return mCeId; }
    void SetStageId(int32_t id) override { mStageId = id; }
    int32_t GetStageId() const override { return mStageId; }
    void SetPubInstanceId(int32_t id) override { mPubInstanceId = id; }
    int32_t GetPubInstanceId() const override { return mPubInstanceId; }
    void SetExtraFlag(bool on) override { mExtra = on; }
    bool GetExtraFlag() const override { return mExtra; }
    void SetDeleteFolderAfterClose(bool on) override { mDeleteFolder = on; }
    bool GetDeleteFolderAfterClose() const override { return mDeleteFolder; }

private:
    bool mDeleteFile = false;
    bool mClosing = false;
    // An id of 0 cannot be told apart from one that was not set.
    int32_t mCeId = 0;
    int32_t mStageId = 0;
    int32_t mPubInstanceId = 0;
    bool mExtra = false;
    bool mDeleteFolder = false;
};

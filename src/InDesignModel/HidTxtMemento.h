// Keeps a hidden-text object's text while text holding its anchor is copied, cut, deleted
// or pasted (class kHidTxtMementoBoss, made in memory for one move, never stored).
#pragma once

#include "model/OwnedItemProtocol.h"

#include <memory>
#include <optional>

class HidTxtMemento : public host::CPMUnknown<host::ITextModelMemento> {
public:
    using CPMUnknown::CPMUnknown;
    // The hidden-text object this memento stands for.
    void SetObject(const host::UIDRef& object) { mObject = object; }
    const host::UIDRef& GetObject() const { return mObject; }
    bool IsPending() const { return mPending; }

    void CopyOut() override;
    void Cut() override;
    void Delete(std::vector<host::InterfacePtr<host::ICommand>>& cmds) override;
    host::UID Paste(const host::UIDRef& story, int32_t anchor, std::map<host::UID, host::UID>& xref) override;
    [[nodiscard]] host::ErrorCode Restore() override;

private:
    // The object's thread text, kept with the database its runs belong to.
    bool Keep();
    host::UIDRef mObject;
    bool mPending = false;
    std::shared_ptr<host::TextPasteData> mPaste;
    host::Database* mPasteDb = nullptr;
};

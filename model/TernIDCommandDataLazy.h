// The lazy notification data of TernCore's commands: the index of the command's entry in
// the document's command data store. Each copy the host makes advances the entry's
// state: 1 on the first delivery, then 2 after an undo and 3 after a redo.
#pragma once

#include "core/HostIds.h"
#include "model/Change.h"

#include <cstdint>

class TernIDCommandDataLazy : public host::LazyNotificationData {
public:
    TernIDCommandDataLazy(int32_t index, const host::UIDRef& document) : mIndex(index), mDocument(document) {}

    // Null without a store on the document.
    host::LazyNotificationData* Clone(bool undoing) const override;

    int32_t GetIndex() const { return mIndex; }
    const host::UIDRef& GetDocument() const { return mDocument; }

private:
    int32_t mIndex;
    host::UIDRef mDocument;
};

// Records a library item placed for an EI: tells the tag utilities' listeners, stores a
// NewEiFromLibraryCmdData in the document's command data store and broadcasts its index
// as a lazy notification (protocol IID_ITERNIDCOMMANDSNOTIFY) on the document, which the
// host delivers again after an undo and a redo. Item list: the placed page items (the
// first one gives the EI id and type); target: the document.
#pragma once

#include "model/Change.h"

class NewEiFromLibraryCmd : public host::Command {
public:
    using Command::Command;
    void Do() override;
    std::string CreateName() const override { return "0xc1a00kNewEiFromLibraryCmdStringKey"; }
};

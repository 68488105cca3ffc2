// The hidden-text commands.
//  Create:  items: the story; IID_IINTDATA: the anchor position (-1: nothing). Inserts
//           U+FEFF there and makes a hidden-text object owning it with a thread of one
//           carriage return; the item list becomes the new object.
//  Modify:  items: one hidden-text object; IID_ISTRINGDATA: the new text. Replaces the
//           hidden text but its closing carriage return.
//  Delete:  items: one hidden-text object. Deletes it (and its thread when still there).
//  Copy:    items: one hidden-text object; IID_IHIDTXTCOPYCMDDATA: a story of the target
//           database. Copies the object there, not threaded; the item list becomes the copy.
#pragma once

#include "model/Change.h"

class HidTxtModelCreateCmd : public host::Command {
public:
    using Command::Command;
    void Do() override;
    std::string CreateName() const override { return "0xc1a00kHidTxtModelCreateCmdStringKey"; }
};

class HidTxtModelModifyTextCmd : public host::Command {
public:
    using Command::Command;
    void Do() override;
    std::string CreateName() const override { return "0xc1a00kHidTxtModelModifyTextCmdStringKey"; }
};

class HidTxtModelDeleteCmd : public host::Command {
public:
    using Command::Command;
    void Do() override;
    std::string CreateName() const override { return "0xc1a00kHidTxtModelDeleteCmdStringKey"; }
};

class HidTxtModelCopyCmd : public host::Command {
public:
    using Command::Command;
    void Do() override;
    std::string CreateName() const override { return "0xc1a00kHidTxtModelCopyCmdStringKey"; }
};

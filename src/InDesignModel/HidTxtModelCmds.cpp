/*
 * Creates, edits, deletes and copies hidden-text objects as host commands, with the item list as
 * both input and result. Create and Copy empty the list once their input is accepted and enter the
 * new object only at the end, so a later failure leaves it empty. An item list that does not fit
 * makes a command return quietly, while failed steps set the global error code.
 */
#include "HidTxtModelCmds.h"

#include "IHidTxtModel.h"
#include "TernImplementationFactory.h"
#include "core/HostConstants.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

TERN_REGISTER_IMPLEMENTATION(HidTxtModelCreateCmd, host::ICommand, tern::kHidTxtModelCreateCmdImpl);
TERN_REGISTER_IMPLEMENTATION(HidTxtModelModifyTextCmd, host::ICommand, tern::kHidTxtModelModifyTextCmdImpl);
TERN_REGISTER_IMPLEMENTATION(HidTxtModelDeleteCmd, host::ICommand, tern::kHidTxtModelDeleteCmdImpl);
TERN_REGISTER_IMPLEMENTATION(HidTxtModelCopyCmd, host::ICommand, tern::kHidTxtModelCopyCmdImpl);

namespace {
// The one hidden-text object of a command's item list; empty otherwise.
host::InterfacePtr<IHidTxtModel> HidTxtCmdObject(const host::UIDList& items)
{
    if (items.size() != 1) return {};
    return host::InterfacePtr<IHidTxtModel>(host::UIDRef(items.GetDataBase(), items[0]));
}
} // namespace

void HidTxtModelCreateCmd::Do()
{
    const host::UIDList items = GetItemList();
    if (items.size() != 1) return;
    const host::UIDRef story(items.GetDataBase(), items[0]);
    SetItemList(host::UIDList(story.db));
    if (!story.db || !host::TextModel::GetStory(story.db, story.uid)) return;
    const int64_t position = Data().GetOr<int64_t>(host::IID_IINTDATA, -1);
    // The data is 64-bit but text positions are 32-bit, so the range is checked before the cast.
    // The default of -1 ends here too, without an error.
    if (position < 0 || position > INT32_MAX) return;
    const auto at = static_cast<int32_t>(position);

    // The character must go in before CreateThread, which refuses a position at the end of the
    // text. In a story of length 10, position 10 becomes valid only once the length is 11.
    if (host::ErrorCode err = host::TextCmds::InsertText(story, at, L"\uFEFF"))
        return host::ErrorUtils::PMSetGlobalErrorCode(err);
    const host::UID made = story.db->NewUID(tern::kHidTxtModelBoss);
    host::InterfacePtr<IHidTxtModel> model(host::UIDRef(story.db, made));
    if (!model) return host::ErrorUtils::PMSetGlobalErrorCode(host::kFailure);
    if (host::ErrorCode err = model->CreateThread(story.uid, at))
        return host::ErrorUtils::PMSetGlobalErrorCode(err);
    SetItemList(host::UIDList(host::UIDRef(story.db, made)));
}

// The length counts the carriage return: "abc" gives 4, and the first 3 units are replaced. Length
// 1 means there is nothing to replace, so the text is inserted in front of the return. Missing
// text data counts as empty and clears the hidden text.
void HidTxtModelModifyTextCmd::Do()
{
    host::InterfacePtr<IHidTxtModel> model = HidTxtCmdObject(GetItemList());
    if (!model) return;
    int32_t start = 0, length = 0;
    if (!model->GetHiddenRange(&start, &length) || length <= 0) return;
    const std::wstring text = Data().GetOr<std::wstring>(host::IID_ISTRINGDATA, {});
    const host::UIDRef story = model->GetTextModel();
    // The closing carriage return stays.
    const host::ErrorCode err = length < 2 ? host::TextCmds::InsertText(story, start, text)
                                           : host::TextCmds::ReplaceText(story, start, length - 1, text);
    if (err) host::ErrorUtils::PMSetGlobalErrorCode(err);
}

void HidTxtModelDeleteCmd::Do()
{
    host::InterfacePtr<IHidTxtModel> model = HidTxtCmdObject(GetItemList());
    if (!model) return;
    // Taken now because the model pointer is released before the object is deleted.
    const host::UIDRef object = model->GetBoss()->GetRef();
    // Deleted on its own (not with its anchor): its thread and anchor entry go first, so
    // the story names no deleted object.
    if (model->GetTextModel().db)
        if (host::ErrorCode err = model->RemoveThread()) return host::ErrorUtils::PMSetGlobalErrorCode(err);
    model.reset();
    object.db->DeleteUID(object.uid);
}

void HidTxtModelCopyCmd::Do()
{
    host::InterfacePtr<IHidTxtModel> model = HidTxtCmdObject(GetItemList());
    if (!model) return;
    host::HostObject* source = model->GetBoss();
    SetItemList(host::UIDList(GetItemList().GetDataBase()));
    const host::UIDRef* target = Data().Get<host::UIDRef>(tern::IID_IHIDTXTCOPYCMDDATA);
    if (!target || !target->db) return host::ErrorUtils::PMSetGlobalErrorCode(host::kFailure);
    const host::UID made = target->db->NewUID(tern::kHidTxtModelBoss);
    host::HostObject* copy = target->db->Instantiate(made);
    if (!copy) return host::ErrorUtils::PMSetGlobalErrorCode(host::kFailure);
    // The stored state is replayed implementation by implementation, which brings the source's
    // threaded flag along.
    for (const auto& [impl, bytes] : source->PersistentStates()) copy->ReadPersistentState(impl, bytes);
    host::InterfacePtr<IHidTxtModel> copied(host::UIDRef(target->db, made));
    if (!copied) return host::ErrorUtils::PMSetGlobalErrorCode(host::kFailure);
    // The text itself is not copied here, so the flag is cleared; HidTxtMemento::Restore adds the
    // thread and sets it again.
    copied->SetThreaded(false);
    SetItemList(host::UIDList(host::UIDRef(target->db, made)));
}

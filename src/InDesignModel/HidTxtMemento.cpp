/*
 * Carries the text of one hidden-text object through an edit of the text around its anchor.
 * CopyOut and Cut take a snapshot with Keep; Paste needs an earlier CopyOut, makes a copy of the
 * object and turns the memento to it; Restore then gives the current object a thread and puts the
 * snapshot in. After a Cut alone, Restore refills the same object. Each of these calls catches
 * std::exception, logs it and answers with its failure value if it has one.
 */
#include "HidTxtMemento.h"

#include "IHidTxtModel.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"
#include "model/Story.h"
#include "model/TextModel.h"
#include "OvUTF8Conv.h"

namespace {
TernRegisteredImplementation<HidTxtMemento, host::ITextModelMemento> gHidTxtMemento(tern::kHidTxtMementoImpl);

host::Story* HidTxtMementoStory(const host::InterfacePtr<IHidTxtModel>& model)
{
    const host::UIDRef ref = model ? model->GetTextModel() : host::UIDRef();
    return ref.db ? host::TextModel::GetStory(ref.db, ref.uid) : nullptr;
}

void HidTxtMementoLog(const char* step, const std::exception& e)
{
    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << "Hidden text " << step << ": " << Utf8ToWide(e.what());
}
} // namespace

// The snapshot is filled completely before it replaces mPaste, so a false result or an exception
// leaves the former one whole. An object with an anchor but no thread gives false.
bool HidTxtMemento::Keep()
{
    host::InterfacePtr<IHidTxtModel> model(mObject);
    host::Story* s = HidTxtMementoStory(model);
    int32_t start = 0, length = 0;
    if (!s || !model->GetThreadData(&start, &length)) return false;
    auto data = std::make_shared<host::TextPasteData>();
    data->units = s->Text(start, length);
    data->chars = s->CharStrand().Slice(start, length);
    data->paras = s->ParaStrand().Slice(start, length);
    mPaste = std::move(data);
    // Paste later moves mObject to another object, perhaps in another database, so the source
    // database is remembered here for Restore to compare.
    mPasteDb = mObject.db;
    return true;
}

void HidTxtMemento::CopyOut()
{
    try {
        // Pending even without a thread to keep: a paste must make an object of its own.
        if (!Keep()) mPaste.reset();
        mPending = static_cast<bool>(host::InterfacePtr<IHidTxtModel>(mObject));
    } catch (const std::exception& e) {
        HidTxtMementoLog("copy", e);
    }
}

void HidTxtMemento::Cut()
{
    try {
        host::InterfacePtr<IHidTxtModel> model(mObject);
        host::Story* s = HidTxtMementoStory(model);
        if (!s) return;
        // Must come before RemoveThread, which takes the text away. With nothing kept, the thread
        // and the flag stay as they are.
        if (!Keep()) return;
        model->SetThreaded(false);
        s->RemoveThread(mObject.uid);
    } catch (const std::exception& e) {
        HidTxtMementoLog("cut", e);
    }
}

// Takes no snapshot. The thread goes at once, but the object is only deleted when the caller
// processes the command added to cmds.
void HidTxtMemento::Delete(std::vector<host::InterfacePtr<host::ICommand>>& cmds)
{
    try {
        host::InterfacePtr<IHidTxtModel> model(mObject);
        if (!model) return;
        model->SetThreaded(false);
        if (host::Story* s = HidTxtMementoStory(model)) s->RemoveThread(mObject.uid);
        host::InterfacePtr<host::ICommand> cmd = host::CmdUtils::CreateCommand(tern::kHidTxtModelDeleteCmdBoss);
        if (!cmd) return;
        cmd->SetItemList(host::UIDList(mObject));
        cmds.push_back(cmd);
    } catch (const std::exception& e) {
        HidTxtMementoLog("delete", e);
    }
}

host::UID HidTxtMemento::Paste(const host::UIDRef& story, int32_t, std::map<host::UID, host::UID>& xref)
{
    try {
        // Only a copied-out object is pasted: two anchors never own one object.
        if (!mPending) return host::kInvalidUID;
        host::InterfacePtr<host::ICommand> cmd = host::CmdUtils::CreateCommand(tern::kHidTxtModelCopyCmdBoss);
        if (!cmd) return host::kInvalidUID;
        cmd->SetItemList(host::UIDList(mObject));
        cmd->SetTarget(story.db);
        cmd->Data().Set(tern::IID_IHIDTXTCOPYCMDDATA, story);
        if (host::CmdUtils::ProcessCommand(cmd.get()) != host::kSuccess || cmd->GetItemList().size() != 1)
            return host::kInvalidUID;
        const host::UID made = cmd->GetItemList()[0];
        // The key is the old UID, so this entry must be written before mObject is overwritten.
        xref[mObject.uid] = made;
        mObject = host::UIDRef(story.db, made);
        // One CopyOut serves one Paste; a second Paste answers kInvalidUID until the next CopyOut.
        mPending = false;
        return made;
    } catch (const std::exception& e) {
        HidTxtMementoLog("paste", e);
        return host::kInvalidUID;
    }
}

host::ErrorCode HidTxtMemento::Restore()
{
    try {
        host::InterfacePtr<IHidTxtModel> model(mObject);
        host::Story* s = HidTxtMementoStory(model);
        // A fresh copy has no thread yet, so its story is found through the anchor alone: the
        // anchor entry must already name the new UID, or this fails.
        if (!s) return host::kFailure;
        int32_t start = 0, length = 0;
        if (!s->ThreadRange(mObject.uid, &start, &length)) start = s->AddThread(mObject.uid);
        if (mPaste && !mPaste->units.empty()) {
            // Runs name styles of their own database: elsewhere the text takes the thread's.
            if (mPasteDb == mObject.db)
                s->InsertFormatted(start, mPaste->units, mPaste->chars, mPaste->paras);
            else
                s->InsertUnits(start, mPaste->units);
        }
        // The snapshot is used up, so a repeated Restore cannot insert the text twice.
        mPaste.reset();
        model->SetThreaded(true);
        return host::kSuccess;
    } catch (const std::exception& e) {
        HidTxtMementoLog("restore", e);
        return host::kFailure;
    }
}

/*
 * Do first tells the tag utilities, then stores a data record and last broadcasts. The store must
 * come before the broadcast, which carries only the index that Add returned.
 */
#include "NewEiFromLibraryCmd.h"

#include "ITernIDCommandsDataManager.h"
#include "document/LxPageItem.h"
#include "NewEiFromLibraryCmdData.h"
#include "TernIDCommandDataLazy.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "document/TernQueryTagUtils.h"

#include "core/InterfacePtr.h"

TERN_REGISTER_IMPLEMENTATION(NewEiFromLibraryCmd, host::ICommand, tern::kNewEiFromLibraryCmdImpl);

void NewEiFromLibraryCmd::Do()
{
    // Stands before the early returns, so listeners are told even when nothing can be stored.
    if (host::InterfacePtr<ITernTagUtils> tags = TernQueryTagUtils())
        tags->NotifyLibraryEiPlaced();

    host::Database* db = GetTarget();
    host::HostObject* root = db ? db->Instantiate(db->GetRootUID()) : nullptr;
    host::Subject* subject = root ? root->GetSubject() : nullptr;
    const host::UIDList& items = GetItemList();
    // A null db gives a null subject, so this test also guards the uses of db below.
    if (!subject || items.size() == 0)
        return;
    const host::UIDRef document(db, db->GetRootUID());
    host::InterfacePtr<ITernIDCommandsDataManager> store(document);
    if (!store)
        return;
    LxPageItem first(host::UIDRef(items.GetDataBase(), items[0]));
    const int32_t index =
        store->Add(std::make_unique<NewEiFromLibraryCmdData>(document, first.GetEiId(), first.GetEiType(), 0));
    subject->ModelChange(tern::kNewEiFromLibraryCmdBoss, tern::IID_ITERNIDCOMMANDSNOTIFY, this,
                         std::make_shared<TernIDCommandDataLazy>(index, document));
}

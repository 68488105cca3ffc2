// The document observer's handling of a library item placed for an EI: the placed boxes
// make a new EI or join the selected one; undo and redo take that back and again.
#include "LxDocObserver.h"

#include "ContentManager/LxXMLContent.h"
#include "ITernContentManager.h"
#include "document/ITernEIContentManager.h"
#include "ITernIDCommandsDataManager.h"
#include "document/ITernModelUtils.h"
#include "document/LxDocument.h"
#include "NewEiFromLibraryCmdData.h"
#include "OvTranslate.h"
#include "SCCoreCommands.h"
#include "TernCreateEiFromItems.h"
#include "TernDPlaceProcessor.h"
#include "TernGlobalData.h"
#include "TernIDCommandDataLazy.h"
#include "TernIDs.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "TernProtocol.h"
#include "TernServerCall.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Change.h"

namespace lxdoclibraryei {

void Fail(const wchar_t* message)
{
    // The failure is reported through the host's global error code, not by a return value, so
    // callers must leave right after it, as the "return Fail(...)" lines do.
    host::ErrorUtils::PMSetGlobalErrorCode(host::kFailure, Translate(message));
}

// The EI's type from the server; 0 when the call fails (no dialog in engine mode).
int32_t ServerEiType(int32_t eiId)
{
    SCGetEiType command;
    command.SetEiId(eiId);
    TernServerCall call;
    if (!call.Execute(command, nullptr, TernLoginData::Instance().IsEngineMode() ? ShowErrors::No : ShowErrors::Yes))
        return 0;
    return command.GetValue0();
}

// Tells the content manager's listeners that EIs were made or removed (ei 0), or that
// EI `ei` changed.
void NotifyContent(int32_t ei = 0)
{
    host::InterfacePtr<ITernContentManager> manager(host::Session::CurrentWorkspace());
    if (!manager)
        return;
    if (ei == 0)
        manager->NotifyChanged();
    else
        manager->NotifyNodeChanged(ei);
}

} // namespace lxdoclibraryei

using namespace lxdoclibraryei;

void LxDocObserver::LibraryEiCommand(const host::LazyNotificationData* data)
{
    // The notification carries only an index; the record itself lives in the document's store, so
    // placing, undo and redo all work on the same object and see each other's values. A wrong data
    // type, a missing store or an unknown index ends the call quietly.
    const auto* lazy = dynamic_cast<const TernIDCommandDataLazy*>(data);
    if (!lazy)
        return;
    host::InterfacePtr<ITernIDCommandsDataManager> store(DocumentRef(), tern::IID_ITERNIDCOMMANDSDATAMANAGER);
    auto* entry = store ? dynamic_cast<NewEiFromLibraryCmdData*>(store->Get(lazy->GetIndex())) : nullptr;
    if (!entry)
        return;
    if (entry->state == 1)
        LibraryEiPlaced(*entry);
    else if (entry->state == 2)
        LibraryEiUndone(*entry);
    else if (entry->state == 3)
        LibraryEiRedone(*entry);
}

void LxDocObserver::LibraryEiPlaced(NewEiFromLibraryCmdData& data)
{
    TernDPlaceProcessor& processor = TernDPlaceProcessor::Instance();
    const int32_t eiId = data.GetEiId();
    // The items must be read before RemovePending drops them; the record keeps them because a redo
    // builds the EI from the same list.
    data.SetItems(processor.GetPending(eiId));
    (void)processor.RemovePending(eiId);
    // Set before the checks below, this tells the undo that placing has run, even if one of the
    // checks then fails.
    data.SetFlag(true);

    const auto& types = TernGlobalData::Instance().GetEITypes(false);
    const auto type = types.find(data.GetEiType());
    const bool creating = type != types.end() && type->second.GetField3();
    const bool additional = type != types.end() && type->second.GetField4();
    if (!creating && !additional)
        return Fail(L"This element is not properly configured.");
    // An element type with both fields set takes this branch, so creating a new EI wins over
    // joining the selected one.
    if (creating) {
        const LxDocument document(data.GetDocument());
        if (!TernPrivileges::Instance().HasPrivilege(tern::priv::kCreateEi, document.GetCeId(), document.GetStageId()))
            return Fail(L"You do not have permission to create eis");
        const int32_t made = TernCreateEiFromItems(data.GetDocument(), data.GetItems(), false, 0, 0);
        // The third value is the EI that undo acts on: here the new one, which undo deletes, and
        // in the joining case the selected one, which undo only filters.
        data.SetThirdValue(made);
        NotifyContent();
        return;
    }
    host::InterfacePtr<ITernModelUtils> utils(host::Session::CurrentWorkspace());
    const int32_t selected = utils ? utils->GetSelectedEi() : 0;
    // The value -1 stands for a selection across several EIs and must be tested first, or the next
    // test would catch it with the wrong message.
    if (selected == -1)
        return Fail(L"You have selected boxes of more than one ei. Select boxes of one ei only.");
    if (selected <= 0)
        return Fail(L"This element is additional to another. Select a target element's box before.");
    if (ServerEiType(eiId) != ServerEiType(selected))
        return Fail(L"This element is not compatible with the selected element.");
    data.SetThirdValue(selected);
    // This flag sends undo and redo down the joining path; without it, undo would delete the
    // selected EI that existed before.
    data.SetSecondFlag(true);
    processor.ApplyLibraryEi(eiId, selected, data);
    NotifyContent(selected);
}

void LxDocObserver::LibraryEiUndone(NewEiFromLibraryCmdData& data)
{
    (void)TernDPlaceProcessor::Instance().RemovePending(data.GetEiId());
    // An undo can come before the placement was handled; then only the pending entry is dropped,
    // as no EI was touched.
    if (!data.GetFlag())
        return;
    if (data.GetSecondFlag()) {
        host::InterfacePtr<ITernEIContentManager> manager(host::Session::CurrentWorkspace());
        if (manager)
            manager->FilterNodes(data.GetThirdValue(), data.GetIdSet());
        NotifyContent(data.GetThirdValue());
        return;
    }
    // A third value of 0 means that no EI was made, so there is nothing to delete on the server.
    if (data.GetThirdValue() == 0)
        return;
    SCDeleteObjects command;
    command.SetObjectType(6);
    command.AddObjectId(data.GetThirdValue());
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::No))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "EI " << data.GetThirdValue() << " not deleted on undo";
    NotifyContent();
}

void LxDocObserver::LibraryEiRedone(NewEiFromLibraryCmdData& data)
{
    if (data.GetSecondFlag()) {
        host::InterfacePtr<ITernEIContentManager> manager(host::Session::CurrentWorkspace());
        LxXMLContent* content = manager ? manager->GetEiContent(data.GetThirdValue()) : nullptr;
        if (!content)
            return;
        if (!data.LoadContent(*content))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "EI " << data.GetThirdValue() << ": content not restored";
        // The content is released whether or not loading worked; the early return above has no
        // content to release.
        content->Release();
        NotifyContent(data.GetThirdValue());
        return;
    }
    // The id of the EI made before is passed along, where the first placement passes 0. The result
    // is stored again, so a further undo deletes the EI that this redo made.
    const int32_t made = TernCreateEiFromItems(data.GetDocument(), data.GetItems(), false, data.GetThirdValue(), 0);
    data.SetThirdValue(made);
    NotifyContent();
}

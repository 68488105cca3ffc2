/*
 * Turns the host's selection notices into a pass over the palettes. Update reads the front
 * document and its selection afresh, not from the message, writes what it finds into the shared
 * TernSelectionContext and calls mTargets step by step. The order matters because the palettes may
 * read that context while they are being told. The front document remembered there also tells a
 * new document from another pass over the same one.
 */
#include "COvLxSelectionObserver.h"
#include "TernProtocol.h"

#include "document/ILxItemSuite.h"
#include "document/IOvLxTextSuite.h"
#include "document/IOvTransDocData.h"
#include "document/ITernModelUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/LxTagInfo.h"
#include "document/TernItemHelpers.h"
#include "OvLocalLoginUtils.h"
#include "TernIDs.h"
#include "TernSelectionBroadcaster.h"
#include "TernSelectionContext.h"
#include "app/LayoutSelection.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "ui/SelectionManager.h"

#include <set>

void COvLxSelectionObserver::Targets::CheckDocumentUser(const host::UIDRef& document)
{
    // The login check runs before the base class publishes, so listeners hear of the document
    // after it.
    OvLocalLoginUtils::GetInstance().CheckDocumentUser(document);
    TernSelectionBroadcaster::CheckDocumentUser(document);
}

COvLxSelectionObserver::COvLxSelectionObserver(std::unique_ptr<Targets> targets)
    : mTargets(targets ? std::move(targets) : std::make_unique<Targets>())
{
}

COvLxSelectionObserver::~COvLxSelectionObserver() = default;

void COvLxSelectionObserver::HandleSelectionChanged(const host::SelectionMessage& /*message*/)
{
    host::UIDList items;
    TernGetSelectionItems(items);
    int32_t eiType = 0;
    const int32_t common = TernGetCommonEiOfList(items, eiType);
    // The common EI is stored before Update, so whatever Update calls finds the new one.
    if (host::InterfacePtr<ITernModelUtils> utils{host::Session::CurrentWorkspace()})
        utils->SetSelectedEi(common);
    Update();
}

void COvLxSelectionObserver::HandleSelectionAttributeChanged(const host::SelectionMessage& message)
{
    if (message.WasSuiteAffected(tern::IID_IOVLXTEXTSUITE))
        Update();
}

void COvLxSelectionObserver::SetFrontDocumentIds(const host::UIDRef& front)
{
    TernSelectionContext::SetFrontDocumentId(LxDocument(front).GetDocumentId()); // 0 without document data
    host::InterfacePtr<IOvTransDocData> trans{front};
    // Writing 0 when the interface is absent keeps the previous document's publication id from
    // lingering.
    TernSelectionContext::SetFrontPubInstanceId(trans ? trans->GetPubInstanceId() : 0);
}

void COvLxSelectionObserver::Update()
{
    // Cleared before any return or branch; only the box branch below can set it again.
    TernSelectionContext::SetSelectionHasForeignEi(false);
    host::SelectionManager* selection = host::SelectionManager::Get();
    // A missing selection manager counts as no front document. Past the null test below, selection
    // is therefore valid and used without another check.
    const host::UIDRef front = selection ? selection->GetContextDocument() : host::UIDRef();
    // The palettes' refreshes query the server about the front document (the content
    // palette's document query): its ids are the new front document's, 0 without one.
    SetFrontDocumentIds(front);
    mTargets->RefreshAutotagPalette();
    mTargets->RefreshContentPalette();
    mTargets->RefreshPropertyPalette();
    if (front.IsNull()) {
        mTargets->UpdateImportPaletteFromDocument(LxDocument());
        // No click may write into boxes of a document that left the front.
        mTargets->TemplateBoxSelectionChanged(nullptr);
        mTargets->ClearToolInfo();
        // This return comes before the remembered front document and the editable flag are
        // written, so neither changes here.
        return;
    }
    // Update runs for every selection change; the comparison keeps the user check to a change of
    // document. The new document is stored first, so code called by the check already sees it.
    if (front != TernSelectionContext::FrontDocument()) {
        TernSelectionContext::SetFrontDocument(front);
        mTargets->CheckDocumentUser(front);
    }

    const LxDocument document(TernSelectionContext::FrontDocument());
    const bool readOnly = document.IsReadOnly();
    // Document id 0 gives false even when the document can be written to.
    TernSelectionContext::SetFrontDocEditable(document.GetDocumentId() != 0 && !readOnly);
    if (document.GetCeId() != mTargets->GetImportPaletteCE())
        mTargets->SetImportPaletteCE(document.GetCeId());

    TagInfo tag;
    // The text suite forwards from the layout selection too: a text target tells.
    if (auto text = selection->QuerySuite<IOvLxTextSuite>(); text && text->HasTextTarget()) {
        LxTagInfo info;
        static_cast<void>(text->GetTagInfo(info)); // a selection without tag leaves it empty
        tag.hasTag = info.hasTag;
        tag.multiple = info.hasMultipleTags;
        tag.index = info.index;
        tag.objectType = info.objectType;
        tag.objectId = info.objectId;
    } else if (auto boxes = selection->QuerySuite<ILxItemSuite>()) {
        LxTagCajaInfo box;
        boxes->GetTag(box);
        // Index 0 means the box has no tag, and the tag information keeps its defaults.
        if (box.GetIndex() != 0) {
            tag.hasTag = true;
            tag.index = box.GetIndex();
            tag.objectType = box.GetObjectType();
            tag.objectId = box.GetObjectId();
        }
        if (!readOnly) {
            host::UIDList items;
            boxes->GetSelectedItems(items);
            std::set<int32_t> locked;
            document.GetLayoutCheckedOutEiIds(locked);
            for (host::UID uid : items) {
                const int32_t ei = LxPageItem(host::UIDRef(items.GetDataBase(), uid)).GetEiId();
                // With 12 locked and selected items of EI 0, 12 and 15, the first has no EI, the
                // second is locked, and 15 sets the flag and ends the search.
                if (ei != 0 && !locked.count(ei)) {
                    TernSelectionContext::SetSelectionHasForeignEi(true);
                    break;
                }
            }
        }
    }

    mTargets->TemplateBoxSelectionChanged(selection);
    mTargets->ToolInfoSelectionChanged(TernSelectionContext::FrontDocument(), selection);

    if (tag.objectType == kObjEi && tag.objectId != 0) {
        // The tag carries an original id. It is translated before the lookup, because the
        // checked-out set is searched for the translated id, which is also the one the content
        // palette receives.
        tag.objectId = document.GetEiIdFromOriginalId(tag.objectId);
        std::set<int32_t> checkedOut;
        document.GetCheckedOutEiIds(checkedOut);
        tag.inUse = checkedOut.count(tag.objectId) != 0;
    }
    mTargets->SetContentTagInfo(tag);
    mTargets->UpdateImportPaletteFromDocument(document);
    // The suite is queried anew and may be null. Its temporary holder ends with this statement, so
    // the pointer is meant for use during the call.
    mTargets->MathSelectionChanged(selection->QuerySuite<ILxItemSuite>().get());
}

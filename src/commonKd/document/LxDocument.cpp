/*
 * Wraps an open host document together with its counted record and answers questions about its
 * pages and its EI table. Document values and EI entries go through the shared record in mData,
 * while the CE, stage and publication ids go through the transient data that TransData fetches.
 * Searches across documents start from a list of the open documents and build a wrapper or acquire
 * a record for each candidate. Whatever changes mDocument has to release the old record and
 * acquire the new one, and Close has to write and release the record before the host closes the
 * document.
 */
#include "document/LxDocument.h"

#include "document/IOvTransDocData.h"
#include "OvException.h"
#include "document/OvKdDocData.h"
#include "OvTranslate.h"
#include "app/ActiveContext.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "OvPathConv.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// A null document gives an empty pointer without asking the host, so callers need only test the
// result.
host::InterfacePtr<IOvTransDocData> TransData(const host::UIDRef& document)
{
    if (document.IsNull())
        return host::InterfacePtr<IOvTransDocData>();
    return host::InterfacePtr<IOvTransDocData>(document);
}

// The open documents, in the host's order.
std::vector<host::UIDRef> OpenDocumentRefs()
{
    // The references are copied into a list of their own, so a caller such as CloseServerDocuments
    // can close documents while it loops over them.
    std::vector<KdDocument> docs;
    KdDocument::GetOpenDocuments(docs);
    std::vector<host::UIDRef> refs;
    refs.reserve(docs.size());
    for (const KdDocument& d : docs)
        refs.push_back(d.GetUIDRef());
    return refs;
}

// Whether both paths name one file on disk; false when either cannot be compared.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    // The overload with an error code reports a missing or unreadable file through `ec` instead of
    // throwing, and this counts as no match.
    std::error_code ec;
    bool same = std::filesystem::equivalent(a, b, ec);
    return !ec && same;
}

} // namespace

// ---- record life

void LxDocument::AcquireData()
{
    mData = OvKdDocData::Acquire(mDocument);
}

// Clearing the pointer makes a second call harmless, which the destructor relies on after Close
// has already released the record.
void LxDocument::ReleaseData()
{
    if (mData)
        mData->Release();
    mData = nullptr;
}

LxDocument::LxDocument(const host::UIDRef& document) : KdDocument(document)
{
    AcquireData();
}

LxDocument::LxDocument(const LxDocument& other) : KdDocument(other.mDocument)
{
    // The destructor of each wrapper gives back one reference, so the copied pointer has to be
    // counted here.
    mData = other.mData;
    if (mData)
        mData->AddReference();
}

LxDocument::LxDocument(const KdDocument& document) : KdDocument(document.GetUIDRef())
{
    if (IsValid())
        AcquireData();
}

LxDocument::LxDocument(const std::wstring& path)
{
    const std::filesystem::path wanted = OvWideToFsPath(path);
    for (const host::UIDRef& ref : OpenDocumentRefs()) {
        std::wstring file;
        // A document that gives no file path has nothing to compare and is passed over.
        if (!KdDocument(ref).GetFilePath(file))
            continue;
        if (SameFile(wanted, OvWideToFsPath(file))) {
            mDocument = ref;
            AcquireData();
            return;
        }
    }
}

LxDocument& LxDocument::operator=(const LxDocument& other)
{
    // Without this test a self-assignment would release the record, perhaps its last reference,
    // only to acquire it again.
    if (this == &other)
        return *this;
    mDocument = other.mDocument;
    ReleaseData();
    // The record is acquired anew from the document rather than copied from `other`, so this
    // wrapper ends up with one even if `other` held none.
    if (IsValid())
        AcquireData();
    return *this;
}

LxDocument::~LxDocument()
{
    ReleaseData();
}

LxDocument LxDocument::ByEiId(int32_t eiId, int32_t kind)
{
    std::vector<LxDocument> docs;
    GetOpenDocumentsOfKind(kind, docs);
    // Documents of kind 0 may have no record and are passed over here, since without one there is
    // no EI table to search.
    for (const LxDocument& d : docs)
        if (d.mData && !d.mData->IsReadOnly() && d.mData->HasEi(eiId))
            return d;
    return LxDocument();
}

LxDocument LxDocument::ByDocumentId(int32_t documentId, int32_t kind)
{
    for (const host::UIDRef& ref : OpenDocumentRefs()) {
        // The probe holds its own reference. Returning it passes a counted record to the caller,
        // and a probe that does not match releases its record at the end of the pass.
        LxDocument probe(ref);
        const OvKdDocData* r = probe.mData;
        if (r && r->IsReadOnly())
            continue;
        if ((r ? r->GetKind() : 0) == kind && (r ? r->GetDocumentId() : 0) == documentId)
            return probe;
    }
    return LxDocument();
}

// ---- virtual operations

bool LxDocument::Open(const std::wstring& path, bool flags)
{
    // The old record goes before the base class changes the document. If opening fails, the
    // wrapper is left without a record.
    ReleaseData();
    if (!KdDocument::Open(path, flags))
        return false;
    if (IsValid())
        AcquireData();
    return true;
}

bool LxDocument::AttachToFrontDocument()
{
    bool attached = KdDocument::AttachToFrontDocument();
    // The release happens whether or not attaching worked, so a record of the former document is
    // not kept beside a new reference.
    ReleaseData();
    if (attached && IsValid())
        AcquireData();
    return attached;
}

bool LxDocument::SaveAs(const std::wstring& path)
{
    return KdDocument::SaveAs(path);
}

bool LxDocument::Save()
{
    return KdDocument::Save();
}

void LxDocument::Close()
{
    // The closing flag is set first, so it is already up while the record is written and the host
    // closes the document.
    if (auto trans = TransData(mDocument))
        trans->SetClosing(true);
    if (mData) {
        // Writing explicitly matters when other wrappers share the record, because then the
        // release below is not the last one and would write nothing.
        mData->Save();
        ReleaseData();
    }
    KdDocument::Close();
}

void LxDocument::CloseAndDeleteFile()
{
    auto trans = TransData(mDocument);
    if (!trans)
        return;
    // The request is set before the test for a running close, so a close already under way still
    // finds it. Only the call to Close is skipped in that case.
    trans->SetDeleteFileAfterClose(true);
    if (!trans->IsClosing()) {
        trans->SetClosing(true);
        Close();
    }
}

void LxDocument::CloseAndDeleteFolder()
{
    auto trans = TransData(mDocument);
    if (!trans)
        return;
    // As with the file, the request is recorded even when a close is already running.
    trans->SetDeleteFolderAfterClose(true);
    if (!trans->IsClosing()) {
        trans->SetClosing(true);
        Close();
    }
}

void LxDocument::ResetDocumentData()
{
    // Discarding has to come before the release. Otherwise a dirty record could be written back
    // when its last reference goes, and the acquire below would read the old values again.
    if (mData)
        mData->Discard();
    ReleaseData();
    if (IsValid())
        AcquireData();
}

void LxDocument::Reload()
{
    ResetDocumentData();
    ReloadAutotagData();
}

void LxDocument::SaveData()
{
    if (mData)
        mData->Save();
}

void LxDocument::GetOpenDocumentsOfKind(int32_t kind, std::vector<LxDocument>& out)
{
    for (const host::UIDRef& ref : OpenDocumentRefs()) {
        // The kind is read from a briefly held record, so a full wrapper is built only for
        // documents that match. The probe's reference is given back after the wrapper has taken
        // its own.
        OvKdDocData* probe = OvKdDocData::Acquire(ref);
        const int32_t k = probe ? probe->GetKind() : 0;
        if (k == kind)
            out.push_back(LxDocument(ref));
        if (probe)
            probe->Release();
    }
}

void LxDocument::CloseServerDocuments()
{
    for (const host::UIDRef& ref : OpenDocumentRefs()) {
        OvKdDocData* r = OvKdDocData::Acquire(ref);
        if (!r)
            continue;
        // A document id of 0 marks a document that is not from the server; it stays open, but the
        // reference taken above must still be returned.
        if (r->GetDocumentId() == 0) {
            r->Release();
            continue;
        }
        if (auto trans = TransData(ref))
            trans->SetClosing(true);
        // The record is written and released while the document is still open, the same order as
        // in Close. The base class can then close it without any wrapper.
        r->Save();
        r->Release();
        KdDocument(ref).Close();
    }
}

// ---- document-level values

int32_t LxDocument::GetDocumentId() const { return mData ? mData->GetDocumentId() : 0; }
bool LxDocument::SetDocumentId(int32_t id)
{
    if (!mData)
        return false;
    mData->SetDocumentId(id);
    return true;
}
int32_t LxDocument::GetKind() const { return mData ? mData->GetKind() : 0; }
void LxDocument::SetKind(int32_t kind) { if (mData) mData->SetKind(kind); }
bool LxDocument::IsReadOnly() const { return mData && mData->IsReadOnly(); }
void LxDocument::SetReadOnly(bool on) { if (mData) mData->SetReadOnly(on); }
int32_t LxDocument::GetDocumentVersion() const { return mData ? mData->GetDocumentVersion() : 0; }
void LxDocument::SetDocumentVersion(int32_t version) { if (mData) mData->SetDocumentVersion(version); }
int32_t LxDocument::GetServerRef() const { return mData ? mData->GetServerRef() : 0; }
void LxDocument::SetServerRef(int32_t ref) { if (mData) mData->SetServerRef(ref); }
int32_t LxDocument::GetLastBoxId() const { return mData ? mData->GetLastBoxId() : 0; }
int32_t LxDocument::NextBoxId() { return mData ? mData->NextBoxId() : 0; }
int32_t LxDocument::GetNextCellNumber() const { return mData ? mData->GetNextCellNumber() : 0; }
void LxDocument::SetNextCellNumber(int32_t number) { if (mData) mData->SetNextCellNumber(number); }
// The check-out values and text are kept in the record's styles values and text field, so a change
// to those fields in the record shows up here as well.
int32_t LxDocument::GetCheckoutValue1() const { return mData ? mData->GetStylesValue1() : 0; }
void LxDocument::SetCheckoutValue1(int32_t value) { if (mData) mData->SetStylesValue1(value); }
int32_t LxDocument::GetCheckoutValue2() const { return mData ? mData->GetStylesValue2() : 0; }
void LxDocument::SetCheckoutValue2(int32_t value) { if (mData) mData->SetStylesValue2(value); }
std::wstring LxDocument::GetCheckoutText() const { return mData ? mData->GetText() : std::wstring(); }
void LxDocument::SetCheckoutText(const std::wstring& text) { if (mData) mData->SetText(text); }
// The mode is stored as the server flag of the document record, which is separate from the server
// flag of an EI entry.
int32_t LxDocument::GetDamMode() const { return mData ? mData->GetServerFlag() : 0; }
void LxDocument::SetDamMode(int32_t mode) { if (mData) mData->SetServerFlag(mode); }

int32_t LxDocument::GetCeId() const
{
    // This value comes from the transient data and not from mData, so it can be read even when the
    // wrapper holds no record.
    auto trans = TransData(mDocument);
    return trans ? trans->GetCeId() : 0;
}
void LxDocument::SetCeId(int32_t id) { if (auto trans = TransData(mDocument)) trans->SetCeId(id); }
int32_t LxDocument::GetStageId() const
{
    auto trans = TransData(mDocument);
    return trans ? trans->GetStageId() : 0;
}
void LxDocument::SetStageId(int32_t id) { if (auto trans = TransData(mDocument)) trans->SetStageId(id); }
int32_t LxDocument::GetPubInstanceId() const
{
    auto trans = TransData(mDocument);
    return trans ? trans->GetPubInstanceId() : 0;
}
void LxDocument::SetPubInstanceId(int32_t id) { if (auto trans = TransData(mDocument)) trans->SetPubInstanceId(id); }

// ---- pages

void LxDocument::GetPages(std::vector<LxPage>& out) const
{
    std::vector<KdPage> pages;
    KdDocument::GetPages(pages);
    // Each base page is converted to an LxPage while it is appended; pages already in `out` stay
    // in front.
    out.insert(out.end(), pages.begin(), pages.end());
}

void LxDocument::GetPageById(LxPage& out, int32_t pageId) const
{
    std::vector<LxPage> pages;
    GetPages(pages);
    for (const LxPage& p : pages)
        if (p.GetPageId() == pageId) {
            out = p;
            return;
        }
    // The result is overwritten when nothing matches, so a page the caller passed in earlier
    // cannot be mistaken for a hit.
    out = LxPage();
}

void LxDocument::FindPageInOpenDocuments(LxPage& page, int32_t pageId, int32_t kind, LxDocument& document)
{
    std::vector<LxDocument> docs;
    GetOpenDocumentsOfKind(kind, docs);
    for (const LxDocument& d : docs) {
        std::vector<LxPage> pages;
        d.GetPages(pages);
        for (const LxPage& p : pages)
            if (p.GetPageId() == pageId) {
                page = p;
                // The assignment takes a reference of its own on the record, so `document` stays
                // usable after the local list is destroyed.
                document = d;
                return;
            }
    }
    page = LxPage();
}

void LxDocument::GetPagesOfEis(const std::set<int32_t>& eiIds, std::vector<LxPage>& out) const
{
    std::vector<KdPage> pages;
    KdDocument::GetPages(pages);
    for (const KdPage& p : pages) {
        LxPage page(p);
        if (eiIds.count(page.GetExtraEiId()))
            out.push_back(page);
    }
}

void LxDocument::GetPagesOfInUseEis(std::vector<LxPage>& out) const
{
    // Without a record no EI can be in use, so the pages need not be read.
    if (!mData)
        return;
    std::vector<LxPage> pages;
    GetPages(pages);
    for (const LxPage& p : pages)
        if (IsEiInUse(p.GetExtraEiId()))
            out.push_back(p);
}

void LxDocument::SortPages()
{
    std::vector<LxPage> pages;
    GetPages(pages);
    // The order is read once per page, not once per comparison.
    std::vector<std::pair<int32_t, LxPage>> ordered;
    ordered.reserve(pages.size());
    for (const LxPage& p : pages)
        ordered.emplace_back(p.GetOrder(), p);
    // Only the order is compared, so the pages themselves need no ordering.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    host::Database* db = mDocument.GetDataBase();
    const host::Document* doc = db ? host::GetDocument(db) : nullptr;
    if (!doc)
        return;
    // Starting as if an odd page had gone before makes the first page open a new spread, whatever
    // its order.
    bool previousOdd = true;
    host::UID target = host::kInvalidUID;
    for (const auto& [order, page] : ordered) {
        const bool odd = order % 2 != 0;
        std::vector<host::UID> brought;
        // An odd page joins the last spread only when the page before it was even. With orders 1,
        // 2, 3, 4, page 1 opens a spread, 2 opens another because 1 is odd, 3 joins 2, and 4 opens
        // a third.
        if (previousOdd || !odd) {
            host::UID spread = host::kInvalidUID;
            if (host::LayoutCmds::NewSpread(db, -1, 1, false, &spread) == host::kSuccess && !doc->Spreads().empty()) {
                target = doc->Spreads().back();
                // The pages a new spread comes with are copied before the move, so the deletion
                // below removes just these and not the page moved in.
                if (const auto* s = db->Get<host::Spread>(target))
                    brought = s->Pages();
            }
        } else if (!doc->Spreads().empty()) {
            target = doc->Spreads().back();
        }
        if (host::LayoutCmds::MovePageToSpread(page.GetUIDRef(), target, -1) != host::kSuccess)
            BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, Translate(L"Can't move page")));
        for (host::UID p : brought)
            (void)KdPage(host::UIDRef(db, p)).Delete(); // a page that cannot go stays
        previousOdd = odd;
    }
}

void LxDocument::LocatePage::operator()(LxPage& out, int32_t pageId) const
{
    // A locator built on a null document answers an empty page, the same result as a page id that
    // is not found.
    if (mDocument)
        mDocument->GetPageById(out, pageId);
    else
        out = LxPage();
}

// ---- EI table

void LxDocument::GetEiIds(std::set<int32_t>& out) const { if (mData) mData->CollectEiIds(out); }

void LxDocument::GetEiCheckedOut(int32_t eiId, bool& out) const
{
    const OvDocEiInfo* ei = mData ? mData->FindEi(eiId) : nullptr;
    // The flag is written in every case, so the caller need not set `out` beforehand.
    out = ei && ei->IsContentCheckedOut();
}

void LxDocument::GetEiLayoutCheckedOut(int32_t eiId, bool& out) const
{
    const OvDocEiInfo* ei = mData ? mData->FindEi(eiId) : nullptr;
    out = ei && ei->IsLayoutCheckedOut();
}

void LxDocument::GetCheckedOutEiIds(std::set<int32_t>& out) const
{
    if (mData)
        mData->CollectContentCheckedOutEiIds(out);
}

void LxDocument::GetLayoutCheckedOutEiIds(std::set<int32_t>& out) const
{
    if (mData)
        mData->CollectLayoutCheckedOutEiIds(out);
}

bool LxDocument::IsEiInUse(int32_t eiId) const
{
    const OvDocEiInfo* ei = mData ? mData->FindEi(eiId) : nullptr;
    return ei && (ei->IsLayoutCheckedOut() || ei->IsContentCheckedOut());
}

int32_t LxDocument::CountInUseEis() const { return mData ? mData->CountEisInUse() : 0; }

int32_t LxDocument::GetEiStatus(int32_t eiId) const
{
    const OvDocEiInfo* ei = mData ? mData->FindEi(eiId) : nullptr;
    return ei ? ei->GetStatus() : 0;
}

bool LxDocument::IsEiDetached(int32_t eiId) const
{
    const OvDocEiInfo* ei = mData ? mData->FindEi(eiId) : nullptr;
    return ei && ei->IsDetached();
}

bool LxDocument::IsEiInLayout(int32_t eiId) const
{
    const OvDocEiInfo* ei = mData ? mData->FindEi(eiId) : nullptr;
    return ei && ei->IsInLayout();
}

int32_t LxDocument::GetEiPageId(int32_t eiId) const
{
    const OvDocEiInfo* ei = mData ? mData->FindEi(eiId) : nullptr;
    return ei ? ei->GetPageId() : 0;
}

int32_t LxDocument::GetEiOriginalId(int32_t eiId) const
{
    if (eiId == 0)
        return 0;
    const OvDocEiInfo* ei = mData ? mData->FindEi(eiId) : nullptr;
    // An EI without an entry, or a document without a record, maps to itself, so callers can use
    // the result without checking that an entry exists.
    return ei ? ei->GetOriginalId() : eiId;
}

int32_t LxDocument::GetEiIdFromOriginalId(int32_t originalId) const
{
    if (originalId == 0)
        return 0;
    const OvDocEiInfo* ei = mData ? mData->FindEiByOriginalId(originalId) : nullptr;
    // This is the reverse mapping: with an entry for EI 12 whose original id is 3, the argument 3
    // gives 12, while 9 with no matching entry stays 9.
    return ei ? ei->GetEiId() : originalId;
}

int32_t LxDocument::FindEiOriginalId(int32_t eiId, int32_t kind)
{
    std::vector<LxDocument> docs;
    GetOpenDocumentsOfKind(kind, docs);
    // The search ends at the first document with an entry, even when the original id stored there
    // is 0.
    for (const LxDocument& d : docs)
        if (const OvDocEiInfo* ei = d.mData ? d.mData->FindEi(eiId) : nullptr)
            return ei->GetOriginalId();
    return eiId;
}

void LxDocument::GetEiIdsOfPages(const std::set<int32_t>& pageIds, std::set<int32_t>& out, bool inUseOnly) const
{
    if (mData)
        mData->CollectEisOnPages(pageIds, out, inUseOnly);
}

void LxDocument::SetEiOriginalId(int32_t eiId, int32_t originalId)
{
    if (!mData)
        return;
    // An original id of 0 means none. Searching for it could hit an unrelated entry that has none
    // either and renumber that one.
    if (originalId != 0) {
        if (OvDocEiInfo* found = mData->FindEiByOriginalId(originalId)) {
            const int32_t oldId = found->GetEiId();
            if (oldId != eiId) {
                const OvDocEiInfo& from = *found;
                // The id is given at construction, so renumbering means building a new entry and
                // copying the fields one by one; a field added to OvDocEiInfo has to be copied
                // here too. If EI 7 has original id 3, a call with 12 and 3 stores these fields
                // under 12 and removes 7.
                OvDocEiInfo renumbered(eiId);
                renumbered.SetServerFlag(from.GetServerFlag());
                renumbered.SetLayoutCheckedOut(from.IsLayoutCheckedOut());
                renumbered.SetContentCheckedOut(from.IsContentCheckedOut());
                renumbered.SetPageId(from.GetPageId());
                renumbered.SetName(from.GetName());
                renumbered.SetStatus(from.GetStatus());
                renumbered.SetInLayout(from.IsInLayout());
                renumbered.SetOriginalId(from.GetOriginalId());
                renumbered.SetDetached(from.IsDetached());
                mData->StoreEi(renumbered);
                // The old id was saved earlier, so nothing is read through `found` once the table
                // has been changed.
                mData->RemoveEi(oldId);
            }
            return;
        }
    }
    // The entry is changed as a copy and handed back through StoreEi. An absent entry starts from
    // the defaults of a new OvDocEiInfo.
    OvDocEiInfo ei = mData->FindEi(eiId) ? *mData->FindEi(eiId) : OvDocEiInfo(eiId);
    ei.SetOriginalId(originalId);
    mData->StoreEi(ei);
}

namespace {

// Changes the entry under `eiId` (a new one when absent) and stores it.
template <class Change>
void EditEi(OvKdDocData* data, int32_t eiId, Change change)
{
    if (!data)
        return;
    // Because a missing entry is created, setting even one flag or a name on an unknown EI adds it
    // to the table, including one that was removed before.
    OvDocEiInfo ei = data->FindEi(eiId) ? *data->FindEi(eiId) : OvDocEiInfo(eiId);
    change(ei);
    data->StoreEi(ei);
}

} // namespace

void LxDocument::SetEiInfo(int32_t eiId, int32_t originalId, int32_t pageId, bool contentCheckedOut,
                           bool layoutCheckedOut)
{
    // Renumbering comes first so that an entry known under another id arrives at `eiId` with its
    // name and status, and the edit below then changes that entry. Editing first would create a
    // second, bare entry under `eiId`.
    SetEiOriginalId(eiId, originalId);
    EditEi(mData, eiId, [&](OvDocEiInfo& ei) {
        ei.SetPageId(pageId);
        ei.SetContentCheckedOut(contentCheckedOut);
        ei.SetLayoutCheckedOut(layoutCheckedOut);
        ei.SetOriginalId(originalId);
    });
}

void LxDocument::SetEiFlags(int32_t eiId, bool serverFlag, bool contentCheckedOut)
{
    // The layout check-out is left as it is; SaveClearingCheckouts depends on this when an EI is
    // checked out both ways.
    EditEi(mData, eiId, [&](OvDocEiInfo& ei) {
        ei.SetServerFlag(serverFlag);
        ei.SetContentCheckedOut(contentCheckedOut);
    });
}

void LxDocument::SetEiLayoutFlags(int32_t eiId, bool serverFlag, bool layoutCheckedOut)
{
    // The content check-out is left alone here, the counterpart of SetEiFlags.
    EditEi(mData, eiId, [&](OvDocEiInfo& ei) {
        ei.SetServerFlag(serverFlag);
        ei.SetLayoutCheckedOut(layoutCheckedOut);
    });
}

void LxDocument::SetEiName(int32_t eiId, const std::wstring& name)
{
    EditEi(mData, eiId, [&](OvDocEiInfo& ei) { ei.SetName(name); });
}

void LxDocument::SetEiStatus(int32_t eiId, int32_t status)
{
    EditEi(mData, eiId, [&](OvDocEiInfo& ei) { ei.SetStatus(status); });
}

void LxDocument::SetEiDetached(int32_t eiId, bool detached)
{
    EditEi(mData, eiId, [&](OvDocEiInfo& ei) { ei.SetDetached(detached); });
}

void LxDocument::RemoveEi(int32_t eiId) { if (mData) mData->RemoveEi(eiId); }

void LxDocument::ClearEiTable() { if (mData) mData->ClearEiTable(); }

bool LxDocument::SaveClearingCheckouts()
{
    std::set<int32_t> layout, content;
    // Both id sets are collected before anything is cleared, because afterwards the table no
    // longer tells which EIs were checked out.
    GetLayoutCheckedOutEiIds(layout);
    GetCheckedOutEiIds(content);
    for (int32_t id : layout)
        SetEiLayoutFlags(id, false, false);
    for (int32_t id : content)
        SetEiFlags(id, false, false);
    // The cleared table has to be in the document before Save writes the file, or the file would
    // still carry the check-outs.
    SaveData();
    const bool saved = Save();
    // The check-outs return whether or not the save worked. An EI in both sets gets its layout
    // flag here and its content flag in the next loop, and neither loop undoes the other.
    for (int32_t id : layout)
        SetEiLayoutFlags(id, false, true);
    for (int32_t id : content)
        SetEiFlags(id, false, true);
    // This puts the restored flags back into the open document's record; the file saved above
    // keeps the cleared ones.
    SaveData();
    return saved;
}

// ---- page items through the EI table

int32_t LxPageItem::GetEiId() const { return EiIdFromStored(GetStoredEiId()); }

int32_t LxPageItem::EiIdFromStored(int32_t stored) const
{
    // Items without an EI are answered before a wrapper is built, which saves acquiring the
    // document's record.
    if (stored == 0)
        return 0;
    // An item's stored id is looked up as an original id, so renumbering an entry in the table
    // changes the EI its items report without touching the items. If original id 3 moves from EI 7
    // to 12, an item storing 3 now answers 12.
    return LxDocument(GetDocumentRef()).GetEiIdFromOriginalId(stored);
}

void LxPageItem::AssignNewBoxId()
{
    // The counter sits in the record shared by all wrappers of the document, so this short-lived
    // wrapper still advances it for everyone. Without a record the item gets box id 0.
    LxDocument document(GetDocumentRef());
    SetBoxId(document.NextBoxId());
}

void LxDocument::NotifyLinkError(int32_t value) const
{
    (void)host::ActiveContext::NotifyLinkError(value, GetUIDRef());
}

/*
 * Works on the autotag layers by walking the document's spread lists and fetching each spread's
 * layer, so the service itself holds no shapes. Deletions and new EI ids are saved to the spread's
 * own block, and changes to the selection also invalidate the shapes' areas. The state kept here
 * is the region counter, which is read from the document's record on first need, before anything
 * raises or replaces it.
 */
#include "TernAutotagDoc.h"

#include "OvImplementationFactory.h"
#include "OvOverlayFiles.h"
#include "OvOverlayInvalidate.h"
#include "TernAutotagPalette.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagShape.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "document/IOvDataPersist.h"
#include "document/KdDocument.h"
#include "document/OvBlackBoxSerializer.h"
#include "model/Layout.h"

#include <algorithm>
#include <memory>

OV_REGISTER_IMPLEMENTATION(TernAutotagDoc, ITernAutotagDoc, tern::kTernAutotagDocImpl);

namespace {

constexpr uint32_t kDocRecordVersion = 1;

// The layer is borrowed from the spread's data interface; null means the spread carries none.
TernAutotagLayer* AutotagLayerOf(host::Database* db, host::UID spread)
{
    host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(db, spread));
    return data ? data->GetLayer() : nullptr;
}

// Null without a database or document. Layers() takes that as an empty list, while WriteBody and
// ReadBody fail on it.
const std::vector<host::UID>* SpreadList(host::Database* db, bool masters)
{
    host::Document* doc = db ? host::GetDocument(db) : nullptr;
    if (!doc)
        return nullptr;
    return masters ? &doc->MasterSpreads() : &doc->Spreads();
}

} // namespace

host::Database* TernAutotagDoc::GetDataBase() const
{
    host::HostObject* boss = GetBoss();
    return boss ? boss->GetDataBase() : nullptr;
}

std::vector<TernAutotagLayer*> TernAutotagDoc::Layers(bool masters) const
{
    std::vector<TernAutotagLayer*> out;
    host::Database* db = GetDataBase();
    if (const std::vector<host::UID>* list = SpreadList(db, masters))
        for (host::UID spread : *list)
            if (TernAutotagLayer* layer = AutotagLayerOf(db, spread))
                out.push_back(layer);
    return out;
}

std::wstring TernAutotagDoc::GetFilePath()
{
    host::HostObject* boss = GetBoss();
    std::wstring path;
    if (!boss || !KdDocument(boss->GetRef()).GetFilePath(path))
        return {};
    return OvOverlayFiles::SidecarPath(path, L".wmu");
}

void TernAutotagDoc::DeselectAll()
{
    for (bool masters : {false, true}) {
        for (TernAutotagLayer* layer : Layers(masters)) {
            // Taken before ClearSelection, since afterwards the layer could no longer say which
            // shapes need redrawing.
            const std::vector<TernAutotagShape*> selected = layer->GetSelection();
            layer->ClearSelection();
            for (TernAutotagShape* s : selected)
                InvalidateShape(s);
        }
    }
}

void TernAutotagDoc::DeleteSelected()
{
    for (bool masters : {false, true}) {
        for (TernAutotagLayer* layer : Layers(masters)) {
            const std::vector<TernAutotagShape*> selected = layer->GetSelection();
            layer->DeleteSelected();
            // A spread whose block cannot be opened keeps the change in memory only.
            (void)layer->SaveToBlackBox();
            for (TernAutotagShape* s : selected)
                InvalidateShape(s);
        }
    }
    if (host::Database* db = GetDataBase())
        db->SetModified(true);
    if (TernAutotagPalette* palette = TernAutotagPalette::GetInstance())
        palette->RegionSelectionChanged(nullptr);
}

// Appends to `out` without emptying it, the master spreads' shapes first.
void TernAutotagDoc::GetSelectedShapes(std::vector<TernAutotagShape*>& out)
{
    for (bool masters : {true, false}) {
        for (TernAutotagLayer* layer : Layers(masters)) {
            const std::vector<TernAutotagShape*> selected = layer->GetSelection();
            out.insert(out.end(), selected.begin(), selected.end());
        }
    }
}

void TernAutotagDoc::GetAllShapes(std::vector<TernAutotagShape*>& out)
{
    for (bool masters : {true, false})
        for (TernAutotagLayer* layer : Layers(masters))
            layer->GetShapes(out);
}

void TernAutotagDoc::InvalidateShape(TernAutotagShape* shape)
{
    if (!shape)
        return;
    double x = 0, y = 0, w = 0, h = 0;
    shape->GetStrokeBounds(x, y, w, h);
    OvInvalidateSpreadRect(GetDataBase(), x, y, w, h);
}

// With both ids 0 the layer counts as having no EI, so the engine's next run over a spread with
// typed items asks for a new one in EnsureAutotagEi.
void TernAutotagDoc::ResetAutotagEis()
{
    for (bool masters : {true, false}) {
        for (TernAutotagLayer* layer : Layers(masters)) {
            layer->SetEiIds(0, 0);
            (void)layer->SaveToBlackBox();
        }
    }
}

uint32_t TernAutotagDoc::GetRegionCounter()
{
    if (!mCounterRead) {
        // Set before the read, so a missing or short record is not tried again and the counter
        // stays 0.
        mCounterRead = true;
        host::HostObject* boss = GetBoss();
        if (boss) {
            OvBlackBoxSerializer in(boss->GetRef(), false, tern::IID_ITERNAUTOTAGDOCBLACKBOX);
            uint32_t version = 0;
            uint32_t counter = 0;
            if (in.IsValid() && in.ReadUInt32(version) && in.ReadUInt32(counter))
                mCounter = counter;
        }
    }
    return mCounter;
}

bool TernAutotagDoc::StoreCounter()
{
    host::HostObject* boss = GetBoss();
    if (!boss || !host::InterfacePtr<IOvDataPersist>(boss->GetRef(), tern::IID_ITERNAUTOTAGDOCBLACKBOX))
        return false;
    OvBlackBoxSerializer out(boss->GetRef(), true, tern::IID_ITERNAUTOTAGDOCBLACKBOX);
    return out.WriteUInt32(kDocRecordVersion) && out.WriteUInt32(mCounter);
}

uint32_t TernAutotagDoc::NextRegionId()
{
    // Loads the stored counter before it is raised. A record holding 7 gives 8, which is then
    // stored; a document without a record starts at 1.
    GetRegionCounter();
    ++mCounter;
    // A document that cannot store its record still hands out increasing ids.
    (void)StoreCounter();
    return mCounter;
}

bool TernAutotagDoc::WriteBody(OvSerializer& out)
{
    host::Database* db = GetDataBase();
    if (!out.WriteUInt32(GetRegionCounter()))
        return false;
    for (bool masters : {false, true}) {
        const std::vector<host::UID>* list = SpreadList(db, masters);
        if (!list || !out.WriteInt32(static_cast<int32_t>(list->size())))
            return false;
        for (host::UID spread : *list) {
            TernAutotagLayer* layer = AutotagLayerOf(db, spread);
            // A spread without a layer fails the whole write, since the count already written
            // includes it.
            if (!layer || !out.WriteUInt32(spread) || !layer->Write(out))
                return false;
        }
    }
    return true;
}

bool TernAutotagDoc::ReadBody(OvSerializer& in)
{
    host::Database* db = GetDataBase();
    // Shows that the document can be reached before anything is parsed; the loop further down
    // dereferences SpreadList without a test and relies on this.
    if (!SpreadList(db, false))
        return false;
    uint32_t counter = 0;
    if (!in.ReadUInt32(counter))
        return false;
    struct Entry {
        bool master;
        host::UID uid;
        std::unique_ptr<TernAutotagLayer> layer;
    };
    // Holds all entries until both lists are parsed. A return before the transaction drops them
    // and leaves the document's layers and counter as they were.
    std::vector<Entry> read;
    for (bool masters : {false, true}) {
        // Bounding the count by the bytes left stops a damaged value before the loop: with 100
        // bytes left, 100 / 24 allows at most 4 entries.
        int32_t count = 0;
        // An entry is at least a UID and an empty layer image (24 bytes).
        if (!in.ReadInt32(count) || count < 0 || static_cast<size_t>(count) > in.Remaining() / 24)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            uint32_t uid = 0;
            auto layer = std::make_unique<TernAutotagLayer>();
            if (!in.ReadUInt32(uid) || !layer->Read(in))
                return false;
            read.push_back({masters, uid, std::move(layer)});
        }
    }
    // Opened only after parsing has succeeded; it stays in scope over the layer changes and the
    // storing of the counter.
    host::DatabaseTransaction txn(db);
    for (Entry& e : read) {
        const std::vector<host::UID>& list = *SpreadList(db, e.master);
        // The UID is looked up only in the list of its own kind, so a master spread's UID filed
        // among the spreads is dropped.
        if (std::find(list.begin(), list.end(), e.uid) == list.end())
            continue; // not a (master) spread of this document
        if (TernAutotagLayer* target = AutotagLayerOf(db, e.uid)) {
            target->ReplaceWith(*e.layer);
            (void)target->SaveToBlackBox();
        }
    }
    // The larger value keeps NextRegionId from repeating an id that either side has counted: with
    // 12 in the document and 9 in the file, the next id is 13.
    mCounter = std::max(GetRegionCounter(), counter);
    (void)StoreCounter();
    return true;
}

/*
 * Finds the annotation layers afresh on each call, going from the document's spread list to each
 * spread's annotation data, and runs selection, deletion, queries and clearing over the list that
 * Layers returns. WriteBody walks the spreads itself, because the count it writes first covers all
 * of them. ReadBody works in two stages: it parses the records into layers of its own, then
 * replaces the document's layers inside one transaction.
 */
#include "OvAnnotDoc.h"

#include "OvAnnotOwnership.h"
#include "OvImplementationFactory.h"
#include "OvOverlayFiles.h"
#include "OvOverlayInvalidate.h"
#include "TernAnnotPanel.h"
#include "annotations/IOvAnnotDataPersist.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotShape.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "document/KdDocument.h"
#include "model/Layout.h"

#include <algorithm>
#include <memory>

OV_REGISTER_IMPLEMENTATION(OvAnnotDoc, IOvAnnotDoc, tern::kOvAnnotDocImpl);

namespace {

OvAnnotLayer* LayerOf(host::Database* db, host::UID spread)
{
    host::InterfacePtr<IOvAnnotDataPersist> data(host::UIDRef(db, spread));
    return data ? data->GetLayer() : nullptr;
}

} // namespace

host::Database* OvAnnotDoc::GetDataBase() const
{
    host::HostObject* boss = GetBoss();
    return boss ? boss->GetDataBase() : nullptr;
}

// Empty when the boss, database or document cannot be had, so the callers' loops then do nothing.
// The layer pointers are borrowed from the spreads' data and are meant for use within the call.
std::vector<std::pair<host::UID, OvAnnotLayer*>> OvAnnotDoc::Layers() const
{
    std::vector<std::pair<host::UID, OvAnnotLayer*>> out;
    host::Database* db = GetDataBase();
    host::Document* doc = db ? host::GetDocument(db) : nullptr;
    if (!doc)
        return out;
    for (host::UID spread : doc->Spreads())
        if (OvAnnotLayer* layer = LayerOf(db, spread))
            out.emplace_back(spread, layer);
    return out;
}

std::wstring OvAnnotDoc::GetFilePath()
{
    host::HostObject* boss = GetBoss();
    std::wstring path;
    if (!boss || !KdDocument(boss->GetRef()).GetFilePath(path))
        return {};
    return OvOverlayFiles::SidecarPath(path, L".wmx");
}

void OvAnnotDoc::DeselectAll()
{
    for (auto& [uid, layer] : Layers()) {
        // Copied before the layer clears it, since the same shapes must be repainted afterwards.
        const std::vector<OvAnnotShape*> selected = layer->GetSelection();
        layer->ClearSelection();
        for (OvAnnotShape* s : selected)
            InvalidateShape(s);
    }
}

void OvAnnotDoc::DeleteSelected()
{
    for (auto& [uid, layer] : Layers()) {
        const std::vector<OvAnnotShape*> selected = layer->GetSelection();
        layer->DeleteSelected();
        // The bounds are read after the deletion, so this relies on the layer keeping its deleted
        // shapes alive, as GetDeletedShapes does too.
        for (OvAnnotShape* s : selected)
            InvalidateShape(s);
    }
    if (TernAnnotPanel* panel = TernAnnotPanel::GetInstance())
        panel->SetSelection({}, false);
}

void OvAnnotDoc::GetAllShapes(std::vector<OvAnnotShape*>& out)
{
    for (auto& [uid, layer] : Layers())
        layer->GetShapes(out);
}

void OvAnnotDoc::GetDeletedShapes(std::vector<OvAnnotShape*>& out)
{
    for (auto& [uid, layer] : Layers())
        layer->GetDeletedShapes(out);
}

void OvAnnotDoc::GetSelectedShapes(std::vector<OvAnnotShape*>& out)
{
    for (auto& [uid, layer] : Layers()) {
        const std::vector<OvAnnotShape*> selected = layer->GetSelection();
        out.insert(out.end(), selected.begin(), selected.end());
    }
}

bool OvAnnotDoc::CanModifySelection()
{
    std::vector<OvAnnotShape*> selected;
    GetSelectedShapes(selected);
    // An empty selection counts as modifiable; otherwise a single refused shape makes the whole
    // answer false.
    if (selected.empty())
        return true;
    const OvAnnotLogin login = OvCurrentAnnotLogin();
    for (OvAnnotShape* s : selected)
        if (!CanUserModify(*s, login))
            return false;
    return true;
}

void OvAnnotDoc::InvalidateShape(OvAnnotShape* shape)
{
    if (!shape)
        return;
    double x = 0, y = 0, w = 0, h = 0;
    shape->GetStrokeBounds(x, y, w, h);
    OvInvalidateSpreadRect(GetDataBase(), x, y, w, h);
}

void OvAnnotDoc::ClearAll()
{
    for (auto& [uid, layer] : Layers())
        layer->Clear();
}

bool OvAnnotDoc::WriteBody(OvSerializer& out)
{
    host::Database* db = GetDataBase();
    host::Document* doc = db ? host::GetDocument(db) : nullptr;
    if (!doc || !out.WriteInt32(static_cast<int32_t>(doc->Spreads().size())))
        return false;
    for (host::UID spread : doc->Spreads()) {
        // The count is already written, so skipping a spread would leave fewer records than it
        // promises. With three spreads and no layer on the second, false is returned after count 3
        // and one record.
        OvAnnotLayer* layer = LayerOf(db, spread);
        if (!layer || !out.WriteUInt32(spread) || !layer->Write(out))
            return false;
    }
    return true;
}

bool OvAnnotDoc::ReadBody(OvSerializer& in)
{
    host::Database* db = GetDataBase();
    host::Document* doc = db ? host::GetDocument(db) : nullptr;
    // Dividing the remaining bytes by the smallest entry size bounds the count before memory is
    // reserved for it: with 160 bytes left, 10 entries pass and 11 are refused.
    int32_t count = 0;
    // An entry is at least a UID and an empty layer record (16 bytes).
    if (!doc || !in.ReadInt32(count) || count < 0 || static_cast<size_t>(count) > in.Remaining() / 16)
        return false;
    std::vector<std::pair<host::UID, std::unique_ptr<OvAnnotLayer>>> read;
    read.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        uint32_t uid = 0;
        auto layer = std::make_unique<OvAnnotLayer>();
        if (!in.ReadUInt32(uid) || !layer->Read(in))
            return false;
        read.emplace_back(uid, std::move(layer));
    }
    const std::vector<host::UID>& spreads = doc->Spreads();
    // Opened after the last early return, so a truncated file leaves the document's layers
    // untouched. Entries apply in file order: of two with the same UID, the later one stays.
    host::DatabaseTransaction txn(db);
    for (auto& [uid, layer] : read) {
        if (std::find(spreads.begin(), spreads.end(), uid) == spreads.end())
            continue; // no spread of this document
        if (OvAnnotLayer* target = LayerOf(db, uid))
            target->ReplaceWith(*layer);
    }
    return true;
}

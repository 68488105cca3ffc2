// The autotag service of a document (ITernAutotagDoc, implementation 0x18627E on
// documents): walks the autotag layers of the document's spreads and master spreads (a
// spread without autotag data is skipped, except by WriteBody, which fails), hands out
// region ids from the counter kept in the document's record, and keeps the ".wmu"
// sidecar file.
//
// Document record (block IID_ITERNAUTOTAGDOCBLACKBOX): uint32 version 1, uint32 counter.
// Sidecar (little-endian): uint32 file version 1, uint32 counter, int32 spread count N,
// N times the spread's UID and its layer image, int32 master-spread count M, M times the
// master spread's UID and its layer image. Loading parses the whole file first; it then
// replaces every layer the file names (entries naming no spread, or no master spread, of
// the document are dropped) and saves them, and the counter becomes the larger of the
// document's and the file's, stored at once. Main thread only.
#pragma once
#include "OvAnnotFile.h"
#include "annotations/ITernAutotagDoc.h"

#include <vector>

class TernAutotagLayer;

class TernAutotagDoc : public host::CPMUnknown<ITernAutotagDoc>, public OvAnnotFile {
public:
    explicit TernAutotagDoc(host::HostObject* boss) : CPMUnknown(boss) {}

    void DeselectAll() override;
    bool Save() override { return SaveFile(); }
    bool Load() override { return LoadFile(); }
    std::wstring GetFilePath() override;
    void DeleteSelected() override;
    void GetSelectedShapes(std::vector<TernAutotagShape*>& out) override;
    bool CanModifySelection() override { return true; }
    void InvalidateShape(TernAutotagShape* shape) override;
    uint32_t NextRegionId() override;
    void ResetAutotagEis() override;
    // Appends every shape of every master spread's layer, then of every spread's.
    void GetAllShapes(std::vector<TernAutotagShape*>& out);

    bool WriteBody(OvSerializer& out) override;
    bool ReadBody(OvSerializer& in) override;

    // The counter as the document's record holds it (read once).
    uint32_t GetRegionCounter();

private:
    host::Database* GetDataBase() const;
    // The layers of the spreads (masters false) or master spreads, in list order.
    std::vector<TernAutotagLayer*> Layers(bool masters) const;
    // Stores the counter in the document's record; false when it has none.
    bool StoreCounter();

    uint32_t mCounter = 0;
    bool mCounterRead = false;
};

// The annotation service of a document (IOvAnnotDoc, implementation 0x186259 on
// documents): walks the annotation layers of the document's spreads, in the spread list's
// order (a spread without annotation data is skipped, except by WriteBody, which fails),
// and keeps the ".wmx" sidecar file.
//
// Sidecar (little-endian): uint32 file version 1, int32 spread count N, N times the
// spread's UID (uint32) and its layer's record. Loading parses the whole file first; it
// then replaces every layer the file names (entries naming no spread of the document are
// dropped), each layer's holder told, and clears the selection of those layers.
// Main thread only.
#pragma once
#include "OvAnnotFile.h"
#include "annotations/IOvAnnotDoc.h"

#include <vector>

class OvAnnotLayer;

class OvAnnotDoc : public host::CPMUnknown<IOvAnnotDoc>, public OvAnnotFile {
public:
    explicit OvAnnotDoc(host::HostObject* boss) : CPMUnknown(boss) {}

    void DeselectAll() override;
    bool Save() override { return SaveFile(); }
    bool Load() override { return LoadFile(); }
    std::wstring GetFilePath() override;
    void DeleteSelected() override;
    void GetAllShapes(std::vector<OvAnnotShape*>& out) override;
    void GetDeletedShapes(std::vector<OvAnnotShape*>& out) override;
    void GetSelectedShapes(std::vector<OvAnnotShape*>& out) override;
    bool CanModifySelection() override;
    void InvalidateShape(OvAnnotShape* shape) override;
    void ClearAll() override;

    bool WriteBody(OvSerializer& out) override;
    bool ReadBody(OvSerializer& in) override;

private:
    host::Database* GetDataBase() const;
    // The layers of the document's spreads, in list order, with their spreads' UIDs.
    std::vector<std::pair<host::UID, OvAnnotLayer*>> Layers() const;
};

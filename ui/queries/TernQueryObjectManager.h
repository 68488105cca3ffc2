// The query-designer catalogue: which field a (kind, sub id, field id) triple of a stored
// query names. One process-wide catalogue (Instance) is built on its first use, exactly
// once, and kept until the process ends; it is never refreshed.
//
// Building it, in order: the fixed kinds 1-3; one function-object object (kind 4) per
// type that SCGetPossibleObjectFunction answers, with the fixed function-object fields;
// the fixed kinds 5-16; one kind-15 object per structural configuration (ascending id)
// with the fields SCGetDefAuxDataInstPub gives; one kind-17 object per binary file type
// of SCGetFileTypes with the fields SCGetBinFileProperties gives. A failed command is
// reported by the server call and leaves its objects (or the object's fields) out; the
// build goes on. That costs two commands plus one per configuration and one per file
// type. Kinds 0, 9 and 18 have no object. Main thread only.
#pragma once

#include "TernCQueryObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TernQueryObjectManager {
public:
    // The process's catalogue, built by the first call.
    static TernQueryObjectManager& Instance();

    // Builds a catalogue from the server now. The process's one is Instance(); tests
    // build their own against scripted servers.
    TernQueryObjectManager();
    ~TernQueryObjectManager();
    TernQueryObjectManager(const TernQueryObjectManager&) = delete;
    TernQueryObjectManager& operator=(const TernQueryObjectManager&) = delete;

    // The field of that exact triple, or null; it stays the catalogue's.
    const TernCQueryField* FindField(int32_t kind, int32_t subId, int32_t fieldId) const;
    // The catalogue object of (kind, sub id), or null.
    const TernCQueryObject* FindObject(int32_t kind, int32_t subId) const;
    const std::map<std::pair<int32_t, int32_t>, std::unique_ptr<TernCQueryObject>>& GetObjects() const
    {
        return mObjects;
    }

private:
    void Store(std::unique_ptr<TernCQueryObject> object);
    void AddObjFuncs();
    void AddAuxDataInstPub();
    void AddAuxDataBinaries();
    void BuildIndex();

    std::map<std::pair<int32_t, int32_t>, std::unique_ptr<TernCQueryObject>> mObjects;
    // Every field by its triple packed into 64 bits: an open-addressing table of a power
    // of two slots, at most half of them used, probed linearly from the key's hash; an
    // empty slot has no field. The lookup costs one or two slots where a search of the
    // sorted triples took ten mispredicted steps.
    std::vector<std::pair<uint64_t, const TernCQueryField*>> mIndex;
};

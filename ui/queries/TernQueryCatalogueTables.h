// The fixed field tables of the query-designer catalogue, as data: one table per kind
// with fixed fields (the function-object table is shared by every function-object
// type). Names are the untranslated English texts; they are translated when the
// catalogue creates the fields.
#pragma once

#include "TernCQueryObject.h"
#include "TernProtocol.h"

#include <cstdint>
#include <memory>

namespace querycatalogue {

// The fixed kinds, in building order: those before the function objects (1, 2, 3),
// then those after them.
constexpr int32_t kKindsBeforeObjFuncs[] = {kObjPublication, kObjInstanceGroup, kObjInstancePub};
constexpr int32_t kKindsAfterObjFuncs[] = {kObjPage,      kObjEi,          kObjDocument, kObjLibrary,
                                           kObjFolder,    kObjAdvancePage, kObjTask,     kObjUser,
                                           kObjDepartment, kObjBinary};

// A new catalogue object of a fixed kind with its fields (name translated); null for a
// kind without a fixed table.
std::unique_ptr<TernCQueryObject> MakeFixedObject(int32_t kind);

// Adds the function-object fields to `object`.
void AddObjFuncFields(TernCQueryObject& object);

} // namespace querycatalogue

// The fixed field tables of the query-designer catalogue, as data: one table per kind
// with fixed fields (the function-object table is shared by every function-object
// type). Names are the untranslated English texts; they are translated when the
// catalogue creates the fields.
#pragma once

#include "TernCQueryObject.h"

#include <cstdint>
#include <memory>

namespace querycatalogue {

// Kinds whose catalogue object is made from the server's data.
constexpr int32_t kObjFuncKind = 4;
constexpr int32_t kAuxDataInstPubKind = 15;
constexpr int32_t kAuxDataBinaryKind = 17;

// The fixed kinds, in building order: those before the function objects (1, 2, 3),
// then those after them.
constexpr int32_t kKindsBeforeObjFuncs[] = {1, 2, 3};
constexpr int32_t kKindsAfterObjFuncs[] = {5, 6, 7, 8, 10, 11, 12, 13, 14, 16};

// A new catalogue object of a fixed kind with its fields (name translated); null for a
// kind without a fixed table.
std::unique_ptr<TernCQueryObject> MakeFixedObject(int32_t kind);

// Adds the function-object fields to `object`.
void AddObjFuncFields(TernCQueryObject& object);

} // namespace querycatalogue

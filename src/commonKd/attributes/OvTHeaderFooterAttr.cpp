/*
 * Gives the base class a keyword and an ordered list of typed fields; the base does the reading
 * and writing, so an entry's place here fixes its place in the value.
 */
#include "attributes/OvTHeaderFooterAttr.h"

namespace {
using T = OvTFieldsAttr::FieldType;
}

OvTHeaderFooterAttr::OvTHeaderFooterAttr(OvStyle* owner)
    : OvTFieldsAttr(owner, L"THF",
                    {{T::kBool, host::ClassID{0x1040A}},
                     {T::kBool, host::ClassID{0x1040B}},
                     {T::kInt, host::ClassID{0x10409}},
                     {T::kInt, host::ClassID{0x10408}},
                     {T::kUid, host::ClassID{0x10451}},
                     {T::kBool, host::ClassID{0x10458}},
                     {T::kUid, host::ClassID{0x10450}},
                     {T::kBool, host::ClassID{0x10457}}})
{
}

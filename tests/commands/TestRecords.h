// Small record helpers shared by the command-model tests.
#pragma once

#include "OvFile.h"
#include "SoapData.h"
#include "TernItemKinds.h"

namespace commandstest {

// A free-standing record of the kind with the id in field 1.
inline SOBase Record(int kind, int id, int fields = 46)
{
    SOBase record(kind, nullptr, fields);
    record.SetInt(1, id);
    return record;
}

// Attachments that are never sent still hold their file objects: give them back,
// in nested arrays too.
inline void ReleaseAttachments(ovs__array* array)
{
    for (int i = 0; array && i < array->__size; ++i) {
        if (auto* file = dynamic_cast<ovs__attachedDataFile*>(array->__ptr[i])) {
            if (file->file) {
                delete reinterpret_cast<OvFile*>(file->file->__ptr);
                file->file->__ptr = nullptr;
            }
        } else {
            ReleaseAttachments(dynamic_cast<ovs__array*>(array->__ptr[i]));
        }
    }
}

} // namespace commandstest

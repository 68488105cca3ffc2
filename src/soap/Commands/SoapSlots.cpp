// Typed slot accessors of commands and field accessors of records added to the
// base classes: the catalogue of commands is built on them.
#include "OvException.h"
#include "OvFile.h"
#include "SoapCommand.h"
#include "SoapData.h"

#include <memory>

namespace {

// A null array and an index at or past __size both count as missing: with __size 3, indexes 0 to 2
// pass. The setters below use this to drop a write to a missing slot silently instead of growing
// the array.
bool Has(const ovs__array* array, size_t index)
{
    return array && index < static_cast<size_t>(array->__size);
}

// A copied attachment does not carry the file's stream handle; the copy that goes
// into a request takes it over from the record it was copied from.
void HandOverAttachments(ovs__array* from, ovs__array* to)
{
    // Without the from == to test, an array paired with itself would set each handle and then
    // clear it on the same record, losing it.
    if (!from || !to || from == to)
        return;
    // Elements are paired by position, so the copy must keep the order of its source; the shorter
    // array ends the walk.
    for (int i = 0; i < from->__size && i < to->__size; ++i) {
        // The casts give null for an empty element or another type, and such a pair falls through
        // to the recursion below.
        auto* source = dynamic_cast<ovs__attachedDataFile*>(from->__ptr[i]);
        auto* target = dynamic_cast<ovs__attachedDataFile*>(to->__ptr[i]);
        if (source && target && source->file && source->file->__ptr) {
            target->SetDataHandle(source->file->__ptr);
            // Clearing the source leaves one holder of the handle. A record can therefore hand its
            // stream over once: a second copy made from the same record finds __ptr null here and
            // gets no handle.
            source->file->__ptr = nullptr;
            continue;
        }
        // Nested arrays are searched for attachments too; a pair that is not two arrays arrives as
        // null and returns at once.
        HandOverAttachments(dynamic_cast<ovs__array*>(from->__ptr[i]), dynamic_cast<ovs__array*>(to->__ptr[i]));
    }
}

// Appends one copy of the record's fields to the list in `index` of `array`.
void AppendRecord(ovs__array* array, size_t index, SoapData& record)
{
    if (!Has(array, index))
        return;
    ovs__array* source = record.GetArray();
    if (!source)
        return;
    ovs__array* list = array->GetOrCreateArrayAt(index);
    if (!list)
        return;
    // The list grows by one and the copy goes into the new last place: a list of 2 becomes 3 and
    // index 2 is written.
    list->Resize(list->__size + 1);
    list->SetArrayAt(static_cast<size_t>(list->__size - 1), source);
    // The handover needs the list's own copy, so it fetches the element back after SetArrayAt;
    // before that step there is no target to receive the handles.
    HandOverAttachments(source, list->GetArrayAt(static_cast<size_t>(list->__size - 1)));
}

// Works as AppendRecord does, without attachments to hand over; a missing slot or list drops the
// value.
void AppendString(ovs__array* array, size_t index, const std::wstring& value)
{
    if (!Has(array, index))
        return;
    ovs__array* list = array->GetOrCreateArrayAt(index);
    if (!list)
        return;
    list->Resize(list->__size + 1);
    list->SetStringAt(static_cast<size_t>(list->__size - 1), value);
}

// Takes charge of `file`: it is passed on to the slot or, when the slot is missing, deleted.
// Nothing tells the caller which happened, so the pointer must not be used after the call.
void Attach(ovs__array* array, size_t index, OvFile* file, const char* type, const std::wstring& name)
{
    if (!Has(array, index)) {
        delete file;
        return;
    }
    array->SetAttachedFileAt(index, file, type, name);
}

// Takes charge of `file` as Attach does. Both early exits delete it, and a new exit added before
// SetAttachedFileAt would have to do the same.
void AppendFile(ovs__array* array, size_t index, OvFile* file, const char* type, const std::wstring& name)
{
    if (!Has(array, index)) {
        delete file;
        return;
    }
    ovs__array* list = array->GetOrCreateArrayAt(index);
    if (!list) {
        delete file;
        return;
    }
    list->Resize(list->__size + 1);
    list->SetAttachedFileAt(static_cast<size_t>(list->__size - 1), file, type, name);
}

// Lays record number `item` of the list in slot `index` over `out`. On false, `out` has not been
// touched.
bool ListItem(const ovs__array* array, size_t index, int item, SoapData& out)
{
    ovs__array* list = array ? array->GetArrayAt(index) : nullptr;
    // A negative item must be refused before the cast to size_t, which would turn -1 into the
    // largest index. The upper end is left to GetArrayAt, whose null result is handled below.
    if (!list || item < 0)
        return false;
    ovs__array* record = list->GetArrayAt(static_cast<size_t>(item));
    if (!record)
        return false;
    out.LayOver(record);
    return true;
}

} // namespace

// ---------------------------------------------------------------- command slots

void SoapCommand::SetIntParam(size_t slot, int value)
{
    if (Has(GetParams(), slot))
        GetParams()->SetIntAt(slot, value);
}

void SoapCommand::SetBoolParam(size_t slot, bool value)
{
    if (Has(GetParams(), slot))
        GetParams()->SetBoolAt(slot, value);
}

void SoapCommand::SetDoubleParam(size_t slot, double value)
{
    if (Has(GetParams(), slot))
        GetParams()->SetDoubleAt(slot, value);
}

void SoapCommand::SetFloatParam(size_t slot, float value)
{
    if (Has(GetParams(), slot))
        GetParams()->SetFloatAt(slot, value);
}

void SoapCommand::SetStringParam(size_t slot, const std::wstring& value)
{
    if (Has(GetParams(), slot))
        GetParams()->SetStringAt(slot, value);
}

void SoapCommand::SetCStringParam(size_t slot, const std::string& value)
{
    if (Has(GetParams(), slot))
        GetParams()->SetCStringAt(slot, value);
}

void SoapCommand::SetDateParam(size_t slot, const std::string& value)
{
    if (Has(GetParams(), slot))
        GetParams()->SetDateAt(slot, value);
}

void SoapCommand::SetBinaryParam(size_t slot, const unsigned char* bytes, int count)
{
    if (Has(GetParams(), slot))
        GetParams()->SetBinaryAt(slot, bytes, count);
}

// Puts a copy of the record's fields into the slot. Stream handles of attached files move to that
// copy, so the record no longer holds them afterwards.
void SoapCommand::SetRecordParam(size_t slot, SoapData& record)
{
    if (!Has(GetParams(), slot))
        return;
    if (ovs__array* source = record.GetArray()) {
        GetParams()->SetArrayAt(slot, source);
        HandOverAttachments(source, GetParams()->GetArrayAt(slot));
    }
}

void SoapCommand::AddIntToParam(size_t slot, int value)
{
    if (Has(GetParams(), slot))
        GetParams()->AppendIntToArrayAt(slot, value);
}

void SoapCommand::AddStringToParam(size_t slot, const std::wstring& value) { AppendString(GetParams(), slot, value); }

void SoapCommand::AddRecordToParam(size_t slot, SoapData& record) { AppendRecord(GetParams(), slot, record); }

void SoapCommand::AttachFileParam(size_t slot, OvFile* file, const char* fileType, const std::wstring& name)
{
    Attach(GetParams(), slot, file, fileType, name);
}

void SoapCommand::AddFileToParam(size_t slot, OvFile* file, const char* fileType, const std::wstring& name)
{
    AppendFile(GetParams(), slot, file, fileType, name);
}

// Gives 0 alike for a command without parameters, a slot that holds no list and an empty list.
int SoapCommand::GetParamCount(size_t slot) const
{
    ovs__array* list = GetParams() ? GetParams()->GetArrayAt(slot) : nullptr;
    return list ? list->__size : 0;
}

bool SoapCommand::GetParamRecord(size_t slot, int index, SoapData& out) const
{
    return ListItem(GetParams(), slot, index, out);
}

// ---------------------------------------------------------------- command results

int SoapCommand::GetIntResult(size_t slot) const { return GetData() ? GetData()->GetIntAt(slot) : 0; }
bool SoapCommand::GetBoolResult(size_t slot) const { return GetData() && GetData()->GetBoolAt(slot); }
double SoapCommand::GetDoubleResult(size_t slot) const { return GetData() ? GetData()->GetDoubleAt(slot) : 0.0; }

std::wstring SoapCommand::GetStringResult(size_t slot) const
{
    return GetData() ? GetData()->GetStringAt(slot) : std::wstring();
}

std::string SoapCommand::GetCStringResult(size_t slot) const
{
    return GetData() ? GetData()->GetCStringAt(slot) : std::string();
}

const unsigned char* SoapCommand::GetBinaryResult(size_t slot, int& count) const
{
    // Cleared first, so that a command without result data reports 0 bytes along with the null
    // pointer.
    count = 0;
    return GetData() ? GetData()->GetBinaryAt(slot, count) : nullptr;
}

std::wstring SoapCommand::GetResultFileName(size_t slot) const
{
    return GetData() ? GetData()->GetAttachedFileNameAt(slot) : std::wstring();
}

int SoapCommand::GetResultCount(size_t slot) const
{
    ovs__array* list = GetData() ? GetData()->GetArrayAt(slot) : nullptr;
    return list ? list->__size : 0;
}

bool SoapCommand::GetResultRecord(size_t slot, int index, SoapData& out) const
{
    return ListItem(GetData(), slot, index, out);
}

// Here the slot itself is the record, whereas GetResultRecord expects a list of records in the
// slot.
bool SoapCommand::GetSingleResultRecord(size_t slot, SoapData& out) const
{
    ovs__array* record = GetData() ? GetData()->GetArrayAt(slot) : nullptr;
    if (!record)
        return false;
    out.LayOver(record);
    return true;
}

// The return value tells a missing number from a real 0; `value` is written only when the result
// is true.
bool SoapCommand::GetResultInt(size_t slot, int index, int& value) const
{
    ovs__array* list = GetData() ? GetData()->GetArrayAt(slot) : nullptr;
    if (!list || index < 0 || index >= list->__size)
        return false;
    // Numbers in a list are held as xsd__int_ objects; an empty element or one of another type
    // fails the cast and counts as missing.
    auto* item = dynamic_cast<xsd__int_*>(list->GetAt(static_cast<size_t>(index)));
    if (!item)
        return false;
    value = item->__item;
    return true;
}

int SoapCommand::GetDataCount() const { return GetData() ? GetData()->__size : 0; }

// Treats the whole result array as the list of records, with no slot in between: index 0 is the
// first element of the data itself.
bool SoapCommand::GetDataRecord(int index, SoapData& out) const
{
    ovs__array* record = GetData() && index >= 0 ? GetData()->GetArrayAt(static_cast<size_t>(index)) : nullptr;
    if (!record)
        return false;
    out.LayOver(record);
    return true;
}

// ---------------------------------------------------------------- record fields

void SoapData::SetFloat(size_t field, float value)
{
    if (InRange(field))
        mArray->SetFloatAt(field, value);
}

void SoapData::SetBinary(size_t field, const unsigned char* bytes, int count)
{
    if (InRange(field))
        mArray->SetBinaryAt(field, bytes, count);
}

const unsigned char* SoapData::GetBinary(size_t field, int& count) const
{
    count = 0;
    // Reading checks only that the array exists and leaves the field's range to GetBinaryAt, while
    // the setters test InRange first.
    return mArray ? mArray->GetBinaryAt(field, count) : nullptr;
}

void SoapData::AddIntToField(size_t field, int value)
{
    if (InRange(field))
        mArray->AppendIntToArrayAt(field, value);
}

void SoapData::AddRecordToField(size_t field, SoapData& record) { AppendRecord(mArray, field, record); }

void SoapData::AttachFile(size_t field, OvFile* file, const char* fileType, const std::wstring& name)
{
    Attach(mArray, field, file, fileType, name);
}

std::wstring SoapData::GetAttachedFileName(size_t field) const
{
    return mArray ? mArray->GetAttachedFileNameAt(field) : std::wstring();
}

// Changes the name of a file already attached; a field without an attachment is left alone.
void SoapData::RenameAttachedFile(size_t field, const std::wstring& name)
{
    if (ovs__attachedDataFile* file = mArray ? mArray->GetAttachedFileAt(field) : nullptr)
        file->SetName(name);
}

// Prepares the response's data array to hold at least `count` members, creating it when absent.
// Without a response there is nowhere to keep the array, so the call throws.
void SoapCommand::AllocateResMembers(int count)
{
    if (!mResponse)
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, L"Response data is null"));
    // With a soap context the array is created in memory the context manages and frees; -1 asks
    // for a single object, not an array of them. Without a context it comes from plain new.
    if (!mResponse->mData)
        mResponse->mData = mResponse->soap ? soap_new_ovs__array(mResponse->soap, -1) : new ovs__array();
    // The array only grows: with 6 members present, a count of 4 leaves all 6.
    if (mResponse->mData->__size < count)
        mResponse->mData->Resize(count);
    // Runs even when no resize was needed, so members already present pass through it as well.
    mResponse->mData->FillEmpty();
}

// Hand-written operations of the positional arrays and attached files.
#include "soapH.h"
#include "OvFile.h"
#include "OvUTF8Conv.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Gives a value back to its own context, or deletes it when it is unmanaged.
void Release(xsd__anyType *value)
{
    if (!value)
        return;
    if (value->soap)
        soap_dealloc(value->soap, value);
    else
        delete value;
}

void *AllocBlock(struct soap *ctx, size_t bytes)
{
    return ctx ? soap_malloc(ctx, bytes) : std::malloc(bytes);
}

void FreeBlock(struct soap *ctx, void *block)
{
    if (!block)
        return;
    if (ctx)
        soap_dealloc(ctx, block);
    else
        std::free(block);
}

char *CopyText(struct soap *ctx, const char *text)
{
    if (!text)
        return nullptr;
    size_t n = std::strlen(text) + 1;
    auto *copy = static_cast<char *>(AllocBlock(ctx, n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

template <typename T>
T *SlotAs(xsd__anyType *value)
{
    return value && value->soap_type() == T().soap_type() ? static_cast<T *>(value) : nullptr;
}

template <typename T>
T *Create(struct soap *ctx);

#define TERN_CREATE(T) \
    template <>        \
    T *Create<T>(struct soap * ctx) { return ctx ? soap_new_##T(ctx, -1) : new T(); }
TERN_CREATE(xsd__int_)
TERN_CREATE(xsd__boolean_)
TERN_CREATE(xsd__double_)
TERN_CREATE(xsd__float_)
TERN_CREATE(xsd__string_)
TERN_CREATE(xsd__cstring_)
TERN_CREATE(xsd__date_)
TERN_CREATE(xsd__base64Binary_)
TERN_CREATE(ovs__array)
TERN_CREATE(ovs__empty)
TERN_CREATE(ovs__attachedDataFile)
TERN_CREATE(ovs__Data)
#undef TERN_CREATE

} // namespace

// ---------------------------------------------------------------- ovs__Data

ovs__Data::ovs__Data() : __ptr(nullptr), __size(0), id(nullptr), type(nullptr), options(nullptr), soap(nullptr) {}

ovs__Data::~ovs__Data()
{
    if (!soap) {
        std::free(type);
        std::free(options);
    }
}

// ---------------------------------------------------------------- attached file

ovs__attachedDataFile::ovs__attachedDataFile() : file(nullptr), mDeleteOnClose(false) {}

ovs__attachedDataFile::~ovs__attachedDataFile()
{
    if (!soap)
        delete file;
}

void ovs__attachedDataFile::EnsureData()
{
    if (!file)
        file = Create<ovs__Data>(soap);
}

void ovs__attachedDataFile::SetDataHandle(void *handle)
{
    EnsureData();
    if (file)
        file->__ptr = static_cast<unsigned char *>(handle);
}

void ovs__attachedDataFile::SetDataSize(int size)
{
    EnsureData();
    if (!file)
        return;
    file->__size = size;
    RebuildOptions();
}

void ovs__attachedDataFile::SetName(const std::wstring &name)
{
    mName = name;
    RebuildOptions();
}

void ovs__attachedDataFile::SetDataType(const char *text)
{
    EnsureData();
    if (!file)
        return;
    FreeBlock(file->soap, file->type);
    file->type = CopyText(file->soap, text);
}

void ovs__attachedDataFile::RebuildOptions()
{
    EnsureData();
    if (!file)
        return;
    FreeBlock(file->soap, file->options);
    file->options = nullptr;

    char text[4096];
    OvUTF8Conv conv(mName.c_str(), kOvEncodingDefault);
    std::string name = conv.GetNarrow() ? conv.GetNarrow() : "";
    int n = name.empty() ? std::snprintf(text, sizeof text, ":%d", file->__size)
                         : std::snprintf(text, sizeof text, "%s:%d", name.c_str(), file->__size);
    if (n < 0)
        return;
    size_t len = std::strlen(text);
    auto *block = static_cast<char *>(AllocBlock(file->soap, len + 5));
    if (!block)
        return;
    block[0] = 0;
    block[1] = 0;
    block[2] = static_cast<char>((len >> 8) & 0xFF);
    block[3] = static_cast<char>(len & 0xFF);
    std::memcpy(block + 4, text, len + 1);
    file->options = block;
}

xsd__anyType *ovs__attachedDataFile::Clone(struct soap *ctx) const
{
    auto *copy = Create<ovs__attachedDataFile>(ctx);
    if (!copy)
        return nullptr;
    copy->mName = mName;
    copy->RebuildOptions();
    if (file) {
        if (file->type)
            copy->SetDataType(file->type);
        if (file->__size)
            copy->SetDataSize(file->__size);
        // The stream handle stays with the original: whoever sends it
        // destroys it, so a copy that shared it would release it twice.
        copy->RebuildOptions();
    }
    return copy;
}

// ---------------------------------------------------------------- array

ovs__array::ovs__array() : __ptr(nullptr), __size(0), mBlock(nullptr), mCapacity(0) {}

ovs__array::~ovs__array()
{
    if (soap)
        return;
    for (int i = 0; i < __size && __ptr; ++i)
        Release(__ptr[i]);
    std::free(__ptr);
}

xsd__anyType *&ovs__array::At(int index) { return __ptr[index]; }

xsd__anyType *ovs__array::GetAt(size_t index) const
{
    return __ptr && index < static_cast<size_t>(__size) ? __ptr[index] : nullptr;
}

int ovs__array::GetIntAt(size_t index) const
{
    auto *v = SlotAs<xsd__int_>(GetAt(index));
    return v ? v->__item : 0;
}

bool ovs__array::GetBoolAt(size_t index) const
{
    auto *v = SlotAs<xsd__boolean_>(GetAt(index));
    return v ? v->__item : false;
}

double ovs__array::GetDoubleAt(size_t index) const
{
    auto *v = SlotAs<xsd__double_>(GetAt(index));
    return v ? v->__item : 0.0;
}

std::wstring ovs__array::GetStringAt(size_t index) const
{
    auto *v = SlotAs<xsd__string_>(GetAt(index));
    return v ? v->__item : std::wstring();
}

std::string ovs__array::GetCStringAt(size_t index) const
{
    auto *v = SlotAs<xsd__cstring_>(GetAt(index));
    return v ? v->__item : std::string();
}

std::string ovs__array::GetDateAt(size_t index) const
{
    auto *v = SlotAs<xsd__date_>(GetAt(index));
    return v ? v->__item : std::string();
}

std::string ovs__array::GetDateTimeAt(size_t index) const
{
    auto *v = SlotAs<xsd__dateTime_>(GetAt(index));
    return v ? v->__item : std::string();
}

const unsigned char *ovs__array::GetBinaryAt(size_t index, int &count) const
{
    auto *v = SlotAs<xsd__base64Binary_>(GetAt(index));
    count = v ? v->__item.__size : 0;
    return v ? v->__item.__ptr : nullptr;
}

ovs__array *ovs__array::GetArrayAt(size_t index) const { return SlotAs<ovs__array>(GetAt(index)); }

ovs__attachedDataFile *ovs__array::GetAttachedFileAt(size_t index) const
{
    return SlotAs<ovs__attachedDataFile>(GetAt(index));
}

std::wstring ovs__array::GetAttachedFileNameAt(size_t index) const
{
    auto *f = GetAttachedFileAt(index);
    return f ? f->mName : std::wstring();
}

namespace {

// Replaces the value of slot i in place when it is a T, else stores a new T.
bool InRange(const ovs__array &array, size_t index)
{
    return array.__ptr && index < static_cast<size_t>(array.__size);
}

// Slot reference for the operations that hand one back; callers size the array first.
xsd__anyType *&CheckedSlot(ovs__array &array, size_t index)
{
    if (!InRange(array, index))
        throw std::out_of_range("ovs__array slot " + std::to_string(index) + " of " + std::to_string(array.__size));
    return array.__ptr[index];
}

template <typename T, typename V>
void SetTyped(ovs__array &array, size_t index, const V &value)
{
    if (!InRange(array, index))
        return;
    xsd__anyType *&slot = array.__ptr[index];
    if (auto *same = SlotAs<T>(slot)) {
        same->__item = value;
        return;
    }
    T *fresh = Create<T>(array.soap);
    if (!fresh)
        return;
    fresh->__item = value;
    Release(slot);
    slot = fresh;
}

} // namespace

void ovs__array::SetIntAt(size_t index, int value) { SetTyped<xsd__int_>(*this, index, value); }
void ovs__array::SetBoolAt(size_t index, bool value) { SetTyped<xsd__boolean_>(*this, index, value); }
void ovs__array::SetDoubleAt(size_t index, double value) { SetTyped<xsd__double_>(*this, index, value); }
void ovs__array::SetFloatAt(size_t index, float value) { SetTyped<xsd__float_>(*this, index, value); }
void ovs__array::SetStringAt(size_t index, const std::wstring &value) { SetTyped<xsd__string_>(*this, index, value); }
void ovs__array::SetCStringAt(size_t index, const std::string &value) { SetTyped<xsd__cstring_>(*this, index, value); }
void ovs__array::SetDateAt(size_t index, const std::string &value) { SetTyped<xsd__date_>(*this, index, value); }

void ovs__array::SetBinaryAt(size_t index, const unsigned char *bytes, int count)
{
    if (!InRange(*this, index))
        return;
    xsd__anyType *&slot = __ptr[index];
    auto *bin = SlotAs<xsd__base64Binary_>(slot);
    if (!bin) {
        bin = Create<xsd__base64Binary_>(soap);
        if (!bin)
            return;
        bin->__item.soap = soap;
        Release(slot);
        slot = bin;
    }
    bin->SetBytes(bytes, count);
}

void ovs__array::SetAt(size_t index, const xsd__anyType *value)
{
    if (index >= static_cast<size_t>(__size) || !__ptr)
        return;
    xsd__anyType *&slot = __ptr[index];
    if (slot == value)
        return; // already there: releasing it first would free what is then copied
    // The copy lives where the array lives: a heap copy in a managed array
    // would be left behind when the context is cleaned.
    xsd__anyType *copy = value ? value->Clone(soap) : nullptr;
    Release(slot);
    slot = copy;
}

void ovs__array::SetArrayAt(size_t index, ovs__array *value)
{
    if (!InRange(*this, index))
        return;
    xsd__anyType *&slot = __ptr[index];
    if (slot == value)
        return;
    xsd__anyType *stored = nullptr;
    if (value)
        stored = soap && value->soap == soap ? value : value->Clone(soap);
    Release(slot);
    slot = stored;
}

ovs__array *ovs__array::GetOrCreateArrayAt(size_t index)
{
    xsd__anyType *&slot = CheckedSlot(*this, index);
    if (auto *nested = SlotAs<ovs__array>(slot))
        return nested;
    auto *nested = Create<ovs__array>(soap);
    if (!nested)
        return nullptr;
    Release(slot);
    slot = nested;
    return nested;
}

xsd__anyType *&ovs__array::AppendIntToArrayAt(size_t index, int value)
{
    ovs__array *nested = GetOrCreateArrayAt(index);
    if (!nested)
        throw std::bad_alloc();
    auto *item = Create<xsd__int_>(nested->soap);
    if (item)
        item->__item = value;
    int before = nested->__size;
    nested->Resize(before + 1);
    if (nested->__size != before + 1) {
        Release(item);
        throw std::bad_alloc();
    }
    xsd__anyType *&last = nested->__ptr[before];
    last = item;
    return last;
}

namespace {

// Slots the array's block holds: its capacity while the block is still the one it
// allocated, else exactly __size (a block the runtime or a caller put there).
int SlotCapacity(const ovs__array &array)
{
    if (!array.__ptr)
        return 0;
    return array.__ptr == array.mBlock && array.mCapacity >= array.__size ? array.mCapacity
                                                                                          : array.__size;
}

// Room for `capacity` slots without changing the count; false when out of memory.
bool Reserve(ovs__array &array, int capacity)
{
    if (capacity <= SlotCapacity(array))
        return true;
    if (static_cast<size_t>(capacity) > std::numeric_limits<size_t>::max() / sizeof(xsd__anyType *))
        return false;
    auto **block = static_cast<xsd__anyType **>(AllocBlock(array.soap, sizeof(xsd__anyType *) * capacity));
    if (!block)
        return false;
    if (array.__size > 0 && array.__ptr)
        std::memcpy(block, array.__ptr, sizeof(xsd__anyType *) * array.__size);
    FreeBlock(array.soap, array.__ptr);
    array.__ptr = block;
    array.mBlock = block;
    array.mCapacity = capacity;
    return true;
}

// Room for `size` slots, growing the block geometrically.
bool Grow(ovs__array &array, int size)
{
    int capacity = SlotCapacity(array);
    if (size <= capacity)
        return true;
    // Doubling keeps appends one slot at a time linear in all; a first size is exact.
    int doubled = capacity > std::numeric_limits<int>::max() / 2 ? std::numeric_limits<int>::max() : capacity * 2;
    return Reserve(array, std::max(size, doubled));
}

} // namespace

void ovs__array::Resize(int size)
{
    if (size < 0)
        size = 0;
    if (!__ptr)
        __size = 0;
    if (size == 0) {
        for (int i = 0; i < __size && __ptr; ++i)
            Release(__ptr[i]);
        FreeBlock(soap, __ptr);
        __ptr = nullptr;
        __size = 0;
        mBlock = nullptr;
        mCapacity = 0;
        return;
    }
    if (size > __size) {
        if (!Grow(*this, size))
            return; // out of memory: the array stays as it was
        for (int i = __size; i < size; ++i)
            __ptr[i] = nullptr;
    } else {
        for (int i = size; i < __size; ++i) {
            Release(__ptr[i]);
            __ptr[i] = nullptr;
        }
    }
    __size = size;
}

void ovs__array::Append(xsd__anyType *value)
{
    if (!value)
        return;
    xsd__anyType *stored = soap && value->soap == soap ? value : value->Clone(soap);
    if (!stored)
        return;
    if (__size == std::numeric_limits<int>::max() || !Grow(*this, __size + 1)) {
        if (stored != value)
            Release(stored);
        return;
    }
    __ptr[__size++] = stored;
}

void ovs__array::FillEmpty()
{
    if (!__ptr)
        return;
    int missing = 0;
    for (int i = 0; i < __size; ++i)
        missing += __ptr[i] ? 0 : 1;
    if (missing == 0)
        return;
    // In a context all placeholders come from one block: two allocations in all
    // instead of two for each. Each slot still has its own object (the wire form
    // has no shared values). The context gives back a managed object only by the
    // address it was made at, the block's first element: that one no slot uses,
    // so releasing a slot never frees its neighbours.
    ovs__empty *block = soap ? soap_new_ovs__empty(soap, missing + 1) : nullptr;
    int next = 1;
    for (int i = 0; i < __size; ++i)
        if (!__ptr[i])
            __ptr[i] = block ? &block[next++] : Create<ovs__empty>(soap);
}

xsd__anyType *ovs__array::Clone(struct soap *ctx) const
{
    auto *copy = Create<ovs__array>(ctx);
    if (!copy)
        return nullptr;
    copy->Resize(__size);
    if (copy->__size != __size)
        return copy;
    for (int i = 0; i < __size && __ptr; ++i)
        copy->__ptr[i] = __ptr[i] ? __ptr[i]->Clone(ctx) : nullptr;
    return copy;
}

xsd__anyType *&ovs__array::SetAttachedFileAt(size_t index, OvFile *handle, const char *type, const std::wstring &name)
{
    // The file changes hands here: it is destroyed after its transfer, or now when refused.
    std::unique_ptr<OvFile> owned(handle);
    xsd__anyType *&slot = CheckedSlot(*this, index);
    std::uint64_t size = handle ? handle->GetSize() : 0;
    if (size > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        std::string path;
        OvUTF8Conv conv(handle->GetPath().c_str(), kOvEncodingDefault);
        if (conv.GetNarrow())
            path = conv.GetNarrow();
        // The attachment size travels as a 32-bit count.
        throw std::length_error("File too large to attach (2 GiB or more): " + path);
    }
    auto *file = Create<ovs__attachedDataFile>(soap);
    if (!file)
        throw std::bad_alloc();
    file->SetDataType(type);
    file->SetDataHandle(owned.release());
    if (!name.empty()) {
        file->SetName(name);
    } else {
        const std::wstring &path = handle ? handle->GetPath() : std::wstring();
        size_t cut = path.find_last_of(L"/\\");
        file->SetName(cut == std::wstring::npos ? path : path.substr(cut + 1));
    }
    file->SetDataSize(static_cast<int>(size));
    Release(slot);
    slot = file;
    return slot;
}

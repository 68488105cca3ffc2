/*
 * Reads and writes typed values in the numbered slots of an ovs:array and keeps track of who must
 * delete that array. The holder at the bottom either owns a free-standing array or borrows one,
 * and every change of array goes through Free() so that an owned one is deleted once. SoapData
 * adds bounds-checked writes and list access on top, and SOBase picks a record class from the code
 * in slot 0. Views share the underlying array, so they must not outlive it and writes through them
 * show in the record they came from.
 */
#include "SoapData.h"

#include <algorithm>

namespace {

// With a context, gSOAP allocates one instance (-1 means a single object, not an array) that is
// released with the context, so it must not be deleted here.
ovs__array* NewArray(struct soap* ctx) { return ctx ? soap_new_ovs__array(ctx, -1) : new ovs__array(); }

} // namespace

// ---------------------------------------------------------------- array holder

TernArrayHolder::TernArrayHolder(int fieldCount, struct soap* ctx)
    : mArray(NewArray(ctx)), mContext(ctx), mOwnsArray(ctx == nullptr)
{
    // gSOAP can return null when allocation fails; the record then reads as empty and its setters
    // do nothing.
    if (mArray)
        mArray->Resize(fieldCount);
}

TernArrayHolder::TernArrayHolder(ovs__array* array) : mArray(array), mContext(array ? array->soap : nullptr) {}

// Resetting the pointer and the flag makes a second call, such as the one in the destructor,
// harmless. mContext is left alone, so callers that go on to hold another array set it themselves.
void TernArrayHolder::Free()
{
    if (mOwnsArray)
        delete mArray;
    mArray = nullptr;
    mOwnsArray = false;
}

void TernArrayHolder::HoldCopyOf(const ovs__array* array)
{
    // Clone before Free(), because the source may be the held array itself or sit inside it.
    ovs__array* copy = array ? static_cast<ovs__array*>(array->Clone(nullptr)) : nullptr;
    Free();
    mArray = copy;
    mContext = nullptr;
    mOwnsArray = copy != nullptr;
}

void TernArrayHolder::LayOver(ovs__array* array)
{
    // Without this return, laying an owned array over itself would delete it and keep the dangling
    // pointer.
    if (array == mArray)
        return;
    Free();
    mArray = array;
    mContext = array ? array->soap : nullptr;
}

ovs__array* TernArrayHolder::GetArray()
{
    if (mArray)
        mArray->FillEmpty();
    return mArray;
}

// ---------------------------------------------------------------- SoapData

SoapData::SoapData(int fieldCount, struct soap* ctx) : TernArrayHolder(fieldCount, ctx) {}

SoapData::SoapData(ovs__array* array) : TernArrayHolder(array) {}

SoapData::SoapData(const SoapData& other) : TernArrayHolder() { *this = other; }

SoapData::~SoapData() = default;

SoapData& SoapData::operator=(const SoapData& other)
{
    // Two records on the same array are left as they are, which also keeps the ownership flag of
    // the target.
    if (&other == this || (other.mArray && other.mArray == mArray))
        return *this;
    // The array's own context decides, not the ownership flag of the other record: a borrowed view
    // of a free-standing array is deep-copied too. A null array ends in HoldCopyOf, which leaves
    // this record empty.
    if (other.mArray && other.mArray->soap) {
        Free();
        mArray = other.mArray;
        mContext = other.mArray->soap;
    } else {
        HoldCopyOf(other.mArray);
    }
    return *this;
}

int SoapData::GetListCount(size_t field) const
{
    ovs__array* list = GetList(field);
    return list ? list->__size : 0;
}

bool SoapData::GetListItem(size_t field, int index, SoapData& out) const
{
    ovs__array* list = GetList(field);
    // A negative index must be stopped before the cast to size_t, which would turn it into a huge
    // position.
    if (!list || index < 0)
        return false;
    ovs__array* item = list->GetArrayAt(static_cast<size_t>(index));
    if (!item)
        return false;
    out.LayOver(item);
    return true;
}

bool SoapData::GetListInt(size_t field, int index, int& value) const
{
    ovs__array* list = GetList(field);
    // The upper bound is checked here because GetIntAt gives 0 for a missing item, which could not
    // be told from a stored 0.
    if (!list || index < 0 || index >= list->__size)
        return false;
    value = list->GetIntAt(static_cast<size_t>(index));
    return true;
}

void SoapData::SetInt(size_t field, int value)
{
    // Writes never grow the array: in a record of 8 fields slots 0 to 7 are accepted, and a write
    // to slot 8 is silently dropped. The other setters follow the same rule.
    if (InRange(field))
        mArray->SetIntAt(field, value);
}

void SoapData::SetBool(size_t field, bool value)
{
    if (InRange(field))
        mArray->SetBoolAt(field, value);
}

void SoapData::SetDouble(size_t field, double value)
{
    if (InRange(field))
        mArray->SetDoubleAt(field, value);
}

void SoapData::SetString(size_t field, const std::wstring& value)
{
    if (InRange(field))
        mArray->SetStringAt(field, value);
}

void SoapData::SetCString(size_t field, const std::string& value)
{
    if (InRange(field))
        mArray->SetCStringAt(field, value);
}

void SoapData::SetDate(size_t field, const std::string& value)
{
    if (InRange(field))
        mArray->SetDateAt(field, value);
}

void SoapData::SetRecord(size_t field, SoapData& record)
{
    if (!InRange(field))
        return;
    // GetArray() also fills the unset fields of the source record, which is why it is taken
    // non-const. A record without an array leaves the field unchanged.
    if (ovs__array* source = record.GetArray())
        mArray->SetArrayAt(field, source); // cloned unless it already lives in this context
}

ovs__array* SoapData::GetOrCreateList(size_t field)
{
    return InRange(field) ? mArray->GetOrCreateArrayAt(field) : nullptr;
}

// ---------------------------------------------------------------- names

const std::map<int, std::string> kObjectTypeNames = {
    {0, "None"},         {1, "Publication"},     {2, "InstanceGroup"},   {3, "InstancePub"},
    {4, "ObjFunc"},      {5, "Page"},            {6, "Ei"},              {7, "Document"},
    {8, "Library"},      {9, "Ad"},              {10, "Folder"},         {11, "AdvancePage"},
    {12, "Task"},        {13, "User"},           {14, "Department"},     {15, "AuxDataInstPut"},
    {16, "Binary"},      {17, "AuxDataBinary"},  {18, "Sketch"},
};

// ---------------------------------------------------------------- SD records

int SDSketchPageGeometry::GetPairCount() const
{
    ovs__array* first = GetList(1);
    ovs__array* second = GetList(2);
    if (!first || !second)
        return 0;
    // The shorter list sets the count: with 5 and 3 items there are 3 pairs, and GetPair refuses
    // index 3.
    return std::min(first->__size, second->__size);
}

bool SDSketchPageGeometry::GetPair(int index, int& first, int& second) const
{
    ovs__array* a = GetList(1);
    ovs__array* b = GetList(2);
    if (!a || !b || index < 0 || index >= a->__size || index >= b->__size)
        return false;
    first = a->GetIntAt(static_cast<size_t>(index));
    second = b->GetIntAt(static_cast<size_t>(index));
    return true;
}

void SDInfoEILayout::SetLayout(const int (&values)[6])
{
    // Values 0 to 5 land in slots 2 to 7, the last slot of the record; slot 1 holds the EI id.
    for (size_t i = 0; i < 6; ++i)
        SetInt(2 + i, values[i]);
}

// ---------------------------------------------------------------- SOAuxData

SOAuxData::SOAuxData(struct soap* ctx) : TernArrayHolder(kFields, ctx) {}

SOAuxData::SOAuxData(ovs__array* array) : TernArrayHolder(array) {}

SOAuxData::SOAuxData(const SOAuxData& other) : TernArrayHolder() { *this = other; }

SOAuxData::~SOAuxData() = default;

SOAuxData& SOAuxData::operator=(const SOAuxData& other)
{
    // Cloning even context arrays lets the copy outlive the context. The self-check keeps a
    // borrowed view from turning into an owned copy.
    if (&other != this)
        HoldCopyOf(other.mArray);
    return *this;
}

void SOAuxData::SetIntField0(int value)
{
    if (Writable(0))
        mArray->SetIntAt(0, value);
}

// The three overloads share slot 5, so the last call decides both the value and its type.
void SOAuxData::SetValue(int value)
{
    if (Writable(5))
        mArray->SetIntAt(5, value);
}

void SOAuxData::SetValue(double value)
{
    if (Writable(5))
        mArray->SetDoubleAt(5, value);
}

void SOAuxData::SetValue(const std::wstring& value)
{
    if (Writable(5))
        mArray->SetStringAt(5, value);
}

void SOAuxData::SetIntField8(int value)
{
    if (Writable(8))
        mArray->SetIntAt(8, value);
}

void SOAuxData::SetIntField9(int value)
{
    if (Writable(9))
        mArray->SetIntAt(9, value);
}

void SOAuxData::SetStringField10(const std::wstring& value)
{
    if (Writable(10))
        mArray->SetStringAt(10, value);
}

// ---------------------------------------------------------------- SO records

SOBase::SOBase(int typeCode, struct soap* ctx, int fieldCount) : SoapData(fieldCount, ctx) { SetInt(0, typeCode); }

bool SOBase::AuxAt(size_t field, int index, SOAuxData& out) const
{
    ovs__array* list = GetList(field);
    if (!list || index < 0)
        return false;
    ovs__array* item = list->GetArrayAt(static_cast<size_t>(index));
    if (!item)
        return false;
    // The result is a view into this record's list; assign it to another SOAuxData to keep the
    // value independently.
    out.LayOver(item);
    return true;
}

SOBase* SOBase::CreateServerObject(ovs__array* array)
{
    if (!array)
        return nullptr;
    // Deleting the returned record leaves the array intact, since it is only borrowed.
    switch (array->GetIntAt(0)) {
    case kObjPublication: return new SOPublication(array);
    case kObjInstanceGroup: return new SOInstanceGroup(array);
    case kObjInstancePub: return new SOPubInstance(array);
    case kObjObjFunc: return new SOObjFuncReal(array);
    case kObjPage: return new SOPage(array);
    case kObjEi: return new SOInfEntity(array);
    case kObjDocument: return new SODocument(array);
    case kObjLibrary: return new SOLibrary(array);
    case kObjAd: return new SOPublicity(array);
    case kObjFolder: return new SOFolder(array);
    case kObjTask: return new SOTask(array);
    case kObjUser: return new SOUser(array);
    case kObjDepartment: return new SODepartment(array);
    case kObjBinary: return new SOBinaries(array);
    case kObjSketch: return new SOSketches(array);
    default: return nullptr;
    }
}

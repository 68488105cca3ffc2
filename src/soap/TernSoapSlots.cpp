// Hand-written serializers of the two positional parts whose reading the
// generated code cannot express: array slots and the local service's command.
#include "soapH.h"
#include "TernSoapTree.h"

#include <algorithm>
#include <new>
#include <type_traits>
#include <vector>

// Array slots: each one is an "item" element holding any value. On input,
// children of another name are skipped the way the runtime skips unknown
// elements, and take no slot.

namespace {

// Plain values: their pointers matter to the analysis only when shared.
bool IsPlainValue(int type)
{
    switch (type) {
    case SOAP_TYPE_xsd__int_:
    case SOAP_TYPE_xsd__boolean_:
    case SOAP_TYPE_xsd__double_:
    case SOAP_TYPE_xsd__float_:
    case SOAP_TYPE_xsd__string_:
    case SOAP_TYPE_xsd__cstring_:
    case SOAP_TYPE_xsd__date_:
    case SOAP_TYPE_ovs__empty:
        return true;
    default:
        return false;
    }
}

} // namespace

// With attachments, every pointer the analysis enters lengthens the chains of the
// runtime's fixed hash, which each element written then walks. When the message
// shares no value (TernSoapWriteAsTree) and is encoded, a plain value or array is
// not entered: one that is absent is written exactly as one entered once. Nested
// arrays are walked for the slots that do need it. Each entry would have taken the
// next id, which names the attachments after it on the wire: the ids are counted
// as the runtime counts them (one per value; an array with slots one more for them).
void soap_serialize_ovs__slot(struct soap *soap, xsd__anyType *const *a)
{
    const xsd__anyType *value = *a;
    if (value && soap->encodingStyle && !(soap->omode & SOAP_XML_TREE) && TernSoapSlotsSkipAnalysis(soap)) {
        const int type = value->soap_type();
        if (IsPlainValue(type)) {
            ++soap->idnum;
            return;
        }
        if (type == SOAP_TYPE_ovs__array) {
            const auto *array = static_cast<const ovs__array *>(value);
            soap->idnum += array->__ptr ? 2 : 1;
            for (int i = 0; i < array->__size && array->__ptr; ++i)
                soap_serialize_ovs__slot(soap, array->__ptr + i);
            return;
        }
    }
    soap_serialize_PointerToxsd__anyType(soap, a);
}

int soap_out_ovs__slot(struct soap *soap, const char *tag, int id, xsd__anyType *const *a, const char *)
{
    return soap_out_PointerToxsd__anyType(soap, tag, id, a, "xsd:anyType");
}

namespace {

// Slots of a nested array while it is read. A reference to a later element keeps
// the address of its slot until that element is read, so whenever the slots move
// those addresses move with them; without such a reference nothing needs updating
// (the runtime's own block reader updates them for every slot it reads).
class SlotBuffer
{
  public:
    void Push(struct soap *soap, bool references)
    {
        if (mSlots.size() == mSlots.capacity()) {
            std::vector<xsd__anyType *> bigger;
            bigger.reserve(mSlots.empty() ? 8 : mSlots.size() * 2);
            Moving(soap, references, bigger.data());
            bigger.assign(mSlots.begin(), mSlots.end());
            mSlots.swap(bigger);
        }
        mSlots.push_back(nullptr);
    }
    void Pop() { mSlots.pop_back(); }
    xsd__anyType **Last() { return &mSlots.back(); }
    size_t Size() const { return mSlots.size(); }

    // The slots in one block of the context (null when there are none).
    xsd__anyType **Save(struct soap *soap, bool references)
    {
        if (mSlots.empty())
            return nullptr;
        auto **block = static_cast<xsd__anyType **>(soap_malloc(soap, Bytes()));
        if (!block)
            return nullptr;
        Moving(soap, references, block);
        std::copy(mSlots.begin(), mSlots.end(), block);
        return block;
    }

  private:
    // Before the slots are copied to `target`: the runtime chains the waiting
    // references through the slots themselves, so it rewrites them where they are.
    void Moving(struct soap *soap, bool references, xsd__anyType **target)
    {
        if (references && !mSlots.empty())
            soap_update_pointers(soap, reinterpret_cast<const char *>(target),
                                 reinterpret_cast<const char *>(mSlots.data()), Bytes());
    }
    size_t Bytes() const { return mSlots.size() * sizeof(xsd__anyType *); }
    std::vector<xsd__anyType *> mSlots;
};

// A plain array whose element has been entered and whose slots are being read.
struct OpenArray
{
    explicit OpenArray(ovs__array *a) : array(a) {}
    ovs__array *array;
    SlotBuffer slots;
    bool references = false; // whether a slot refers to another element
};
// Waiting references hold the addresses of slots: growing the stack must move the
// buffers, never copy them.
static_assert(std::is_nothrow_move_constructible<OpenArray>::value, "open arrays move with their slots");

// Enters the peeked "item" element, a plain array (no id, reference, nil or size),
// and stores a new array in slot *a: what the generated readers do for it. Returns
// the array when its element has a body whose slots the caller reads next, null for
// a self-closing element (an empty array, no children and no end tag) or a failure
// (soap->error set, *a null).
ovs__array *EnterNestedArray(struct soap *soap, xsd__anyType **a)
{
    *a = nullptr;
    if (soap_element_begin_in(soap, "item", 1, nullptr))
        return nullptr;
    ovs__array *array = soap_new_ovs__array(soap, -1);
    if (!array) {
        soap->error = SOAP_EOM;
        return nullptr;
    }
    array->soap_default(soap);
    *a = array;
    return soap->body ? array : nullptr;
}

// One slot into *a; `reference` is set when it refers to another element. A plain
// nested array is only entered: it is returned in `opened` (when it has a body) for
// the caller to read its slots. Null at the end of the array (SOAP_NO_TAG) or on
// the error of a broken message.
xsd__anyType **ReadSlot(struct soap *soap, xsd__anyType **a, bool &reference, ovs__array *&opened)
{
    opened = nullptr;
    while (!soap_peek_element(soap)) {
        if (!soap_match_tag(soap, soap->tag, "item")) {
            if (*soap->href == '#')
                reference = true;
            else if (!soap->null && !*soap->id && !*soap->arraySize && *soap->type &&
                     !soap_match_tag(soap, soap->type, "ovs:array")) {
                opened = EnterNestedArray(soap, a);
                return soap->error ? nullptr : a;
            }
            return soap_in_PointerToxsd__anyType(soap, "item", a, "xsd:anyType");
        }
        if (soap_ignore_element(soap))
            return nullptr;
    }
    return nullptr;
}

// Keeps the slots read into the array and leaves its element.
bool CloseArray(struct soap *soap, OpenArray &open)
{
    if (open.slots.Size() > 0) {
        open.array->__ptr = open.slots.Save(soap, open.references);
        if (!open.array->__ptr) {
            soap->error = SOAP_EOM;
            return false;
        }
        open.array->__size = static_cast<int>(open.slots.Size());
    }
    return soap_element_end_in(soap, "item") == SOAP_OK;
}

// Reads the slots of the entered array `first` and of the plain arrays nested in it,
// into slot buffers that grow geometrically. The open arrays are kept on a stack of
// their own, so the input's nesting costs heap, not the thread's stack; the runtime's
// nesting limit (maxlevel, checked as each element with a body is entered) bounds it
// with its usual fault. False (soap->error set) on any failure.
bool ReadOpenArrays(struct soap *soap, ovs__array *first)
{
    try {
        std::vector<OpenArray> open;
        open.emplace_back(first);
        while (!open.empty()) {
            OpenArray &top = open.back();
            top.slots.Push(soap, top.references);
            ovs__array *nested = nullptr;
            if (!ReadSlot(soap, top.slots.Last(), top.references, nested)) {
                top.slots.Pop();
                if (soap->error != SOAP_NO_TAG)
                    return false;
                soap->error = SOAP_OK;
                if (!CloseArray(soap, top))
                    return false;
                open.pop_back();
                continue;
            }
            // The limit counted as the generated readers count it.
            if (top.slots.Size() - 1 > soap->maxoccurs) {
                soap->error = SOAP_OCCURS;
                return false;
            }
            if (nested)
                open.emplace_back(nested);
        }
        return true;
    } catch (const std::bad_alloc &) {
        soap->error = SOAP_EOM;
        return false;
    }
}

} // namespace

xsd__anyType **soap_in_ovs__slot(struct soap *soap, const char *, xsd__anyType **a, const char *)
{
    bool reference = false;
    ovs__array *opened = nullptr;
    if (!ReadSlot(soap, a, reference, opened))
        return nullptr;
    if (opened && !ReadOpenArrays(soap, opened)) {
        *a = nullptr;
        return nullptr;
    }
    return a;
}

// The command part of mlx:Command: written as the given element, read from the
// element found there whatever its name; the caller skips any later child.

void soap_serialize_mlx__AnyCommand(struct soap *soap, mlx__Command_Request *const *a)
{
    soap_serialize_PointerTomlx__Command_Request(soap, a);
}

int soap_out_mlx__AnyCommand(struct soap *soap, const char *tag, int id, mlx__Command_Request *const *a,
                             const char *)
{
    return soap_out_PointerTomlx__Command_Request(soap, tag, id, a, "mlx:Command-Request");
}

mlx__Command_Request **soap_in_mlx__AnyCommand(struct soap *soap, const char *, mlx__Command_Request **a,
                                               const char *)
{
    return soap_in_PointerTomlx__Command_Request(soap, nullptr, a, "mlx:Command-Request");
}

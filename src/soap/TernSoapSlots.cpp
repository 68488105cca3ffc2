// Hand-written serializers of the two positional parts whose reading the
// generated code cannot express: array slots and the local service's command.
#include "soapH.h"
#include "TernSoapTree.h"

#include <algorithm>
#include <new>
#include <type_traits>
#include <utility>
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

// A message written as a tree marks every pointer it writes in the same hash to
// find cycles; a message that shares no value (TernSoapWriteAsTree) has none, and
// its values are written as the runtime writes an unmarked one.
int soap_out_ovs__slot(struct soap *soap, const char *tag, int id, xsd__anyType *const *a, const char *)
{
    const xsd__anyType *value = *a;
    const bool tree = (soap->omode & SOAP_XML_TREE) || (!soap->encodingStyle && !(soap->omode & SOAP_XML_GRAPH));
    if (value && tree && TernSoapSlotsSkipAnalysis(soap)) {
        (void)value->soap_out(soap, tag, 0, value->soap_type() == SOAP_TYPE_xsd__anyType ? "xsd:anyType" : nullptr);
        return soap->error;
    }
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

// An array whose element has been entered and whose slots are being read. Without a
// size its slots go into a buffer that grows; with one (SOAP-ENC:arraySize, or the
// size of SOAP-ENC:arrayType) they go straight into the array's block of that size,
// where a slot's position may place it.
struct OpenArray
{
    explicit OpenArray(ovs__array *a, bool s = false, int o = 0) : array(a), sized(s), offset(o) {}
    ovs__array *array;
    SlotBuffer slots;
    bool references = false; // whether a slot refers to another element
    bool sized;
    int offset; // of a sized array: SOAP-ENC:offset, taken from the positions
    int next = 0; // of a sized array: the index of the next slot
};
// Waiting references hold the addresses of slots: growing the stack must move the
// buffers, never copy them.
static_assert(std::is_nothrow_move_constructible<OpenArray>::value, "open arrays move with their slots");

// Enters the peeked "item" element, an array neither nil nor a reference, as the
// generated readers do: a new array in slot *a, entered under its id (so that
// references to it resolve), its block allocated when the element gives a size. True
// with `open` set when its element has a body whose slots the caller reads next;
// true with `open.array` null for a self-closing element (an empty array, no
// children and no end tag); false on a failure (soap->error set, *a null).
bool EnterNestedArray(struct soap *soap, xsd__anyType **a, OpenArray &open)
{
    *a = nullptr;
    open = OpenArray(nullptr);
    if (soap_element_begin_in(soap, "item", 1, nullptr))
        return false;
    auto *array = static_cast<ovs__array *>(soap_id_enter(soap, soap->id, soap_new_ovs__array(soap, -1),
                                                          SOAP_TYPE_ovs__array, sizeof(ovs__array), soap->type,
                                                          soap->arrayType, soap_instantiate, soap_fbase));
    if (!array) {
        if (!soap->error)
            soap->error = SOAP_EOM;
        return false;
    }
    array->soap_default(soap);
    *a = array;
    if (!soap->body)
        return true;
    if (!*soap->arraySize) {
        open = OpenArray(array);
        return true;
    }
    int size = 0;
    soap_getsizes(soap->arraySize, &size, 1);
    const int offset = soap_getoffsets(soap->arrayOffset, &size, nullptr, 1);
    const long long slots = static_cast<long long>(size) - offset;
    if (slots < 0 || static_cast<unsigned long long>(slots) > soap->maxoccurs) {
        *a = nullptr;
        soap->error = SOAP_OCCURS;
        return false;
    }
    array->__size = static_cast<int>(slots);
    if (slots > 0) {
        array->__ptr = static_cast<xsd__anyType **>(soap_malloc(soap, sizeof(xsd__anyType *) * array->__size));
        if (!array->__ptr) {
            *a = nullptr;
            soap->error = SOAP_EOM;
            return false;
        }
        std::fill(array->__ptr, array->__ptr + array->__size, nullptr);
    }
    open = OpenArray(array, true, offset);
    return true;
}

// One slot into *a; `reference` is set when it refers to another element. A nested
// array that is neither nil nor a reference is only entered: it is returned in
// `opened` (when it has a body) for the caller to read its slots. Null at the end of
// the array (SOAP_NO_TAG) or on the error of a broken message.
xsd__anyType **ReadSlot(struct soap *soap, xsd__anyType **a, bool &reference, OpenArray &opened)
{
    opened = OpenArray(nullptr);
    while (!soap_peek_element(soap)) {
        if (!soap_match_tag(soap, soap->tag, "item")) {
            if (*soap->href == '#')
                reference = true;
            else if (!soap->null && *soap->type && !soap_match_tag(soap, soap->type, "ovs:array"))
                return EnterNestedArray(soap, a, opened) ? a : nullptr;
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
    if (!open.sized && open.slots.Size() > 0) {
        open.array->__ptr = open.slots.Save(soap, open.references);
        if (!open.array->__ptr) {
            soap->error = SOAP_EOM;
            return false;
        }
        open.array->__size = static_cast<int>(open.slots.Size());
    }
    return soap_element_end_in(soap, "item") == SOAP_OK;
}

// The slot of a sized array that its next element fills: the next in order, or the
// element's position. Null, with soap->error set, for a position outside the array.
xsd__anyType **NextSizedSlot(struct soap *soap, OpenArray &open)
{
    soap_peek_element(soap);
    if (soap->position) {
        const long long at = static_cast<long long>(soap->positions[0]) - open.offset;
        if (at < 0 || at >= open.array->__size) {
            soap->error = SOAP_IOB;
            return nullptr;
        }
        open.next = static_cast<int>(at);
    }
    return open.array->__ptr + open.next;
}

// Reads the slots of the entered array `first` and of the arrays nested in it. The
// open arrays are kept on a stack of their own, so the input's nesting costs heap, not
// the thread's stack; the runtime's nesting limit (maxlevel, checked as each element
// with a body is entered) bounds it with its usual fault. False (soap->error set) on
// any failure.
bool ReadOpenArrays(struct soap *soap, OpenArray &&first)
{
    try {
        std::vector<OpenArray> open;
        open.push_back(std::move(first));
        while (!open.empty()) {
            OpenArray &top = open.back();
            xsd__anyType **slot = nullptr;
            if (top.sized) {
                // Slots past the size are skipped with the rest of the element.
                if (top.next >= top.array->__size || !(slot = NextSizedSlot(soap, top))) {
                    if (soap->error)
                        return false;
                    if (!CloseArray(soap, top))
                        return false;
                    open.pop_back();
                    continue;
                }
            } else {
                top.slots.Push(soap, top.references);
                slot = top.slots.Last();
            }
            OpenArray nested(nullptr);
            if (!ReadSlot(soap, slot, top.references, nested)) {
                if (!top.sized)
                    top.slots.Pop();
                if (soap->error != SOAP_NO_TAG)
                    return false;
                soap->error = SOAP_OK;
                if (!CloseArray(soap, top))
                    return false;
                open.pop_back();
                continue;
            }
            if (top.sized) {
                ++top.next;
            } else if (top.slots.Size() - 1 > soap->maxoccurs) { // counted as the generated readers count it
                soap->error = SOAP_OCCURS;
                return false;
            }
            if (nested.array)
                open.push_back(std::move(nested));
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
    OpenArray opened(nullptr);
    if (!ReadSlot(soap, a, reference, opened))
        return nullptr;
    if (opened.array && !ReadOpenArrays(soap, std::move(opened))) {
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

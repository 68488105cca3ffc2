// Hand-written serializers of the two positional parts whose reading the
// generated code cannot express: array slots and the local service's command.
#include "soapH.h"

#include <algorithm>
#include <new>
#include <vector>

// Array slots: each one is an "item" element holding any value. On input,
// children of another name are skipped the way the runtime skips unknown
// elements, and take no slot.

void soap_serialize_ovs__slot(struct soap *soap, xsd__anyType *const *a)
{
    soap_serialize_PointerToxsd__anyType(soap, a);
}

int soap_out_ovs__slot(struct soap *soap, const char *tag, int id, xsd__anyType *const *a, const char *)
{
    return soap_out_PointerToxsd__anyType(soap, tag, id, a, "xsd:anyType");
}

namespace {

xsd__anyType **ReadSlot(struct soap *soap, xsd__anyType **a, bool &reference);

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

// Reads the peeked "item" element, a plain array (no id, reference, nil or size),
// into slot *a: what the generated readers do for it, with the slots in a buffer
// that grows geometrically.
xsd__anyType **ReadNestedArray(struct soap *soap, xsd__anyType **a)
{
    *a = nullptr;
    if (soap_element_begin_in(soap, "item", 1, nullptr))
        return nullptr;
    ovs__array *array = soap_new_ovs__array(soap, -1);
    if (!array)
        return nullptr;
    array->soap_default(soap);
    *a = array;
    // A self-closing element is an empty array: it has no children and no end tag.
    if (!soap->body)
        return a;
    bool references = false;
    try {
        SlotBuffer slots;
        for (;;) {
            slots.Push(soap, references);
            if (!ReadSlot(soap, slots.Last(), references)) {
                if (soap->error == SOAP_NO_TAG)
                    soap->error = SOAP_OK;
                slots.Pop();
                break;
            }
            // The limit counted as the generated readers count it.
            if (slots.Size() - 1 > soap->maxoccurs) {
                soap->error = SOAP_OCCURS;
                *a = nullptr;
                return nullptr;
            }
        }
        if (!soap->error && slots.Size() > 0) {
            array->__ptr = slots.Save(soap, references);
            if (!array->__ptr)
                soap->error = SOAP_EOM;
            else
                array->__size = static_cast<int>(slots.Size());
        }
    } catch (const std::bad_alloc &) {
        soap->error = SOAP_EOM;
    }
    if (soap->error || soap_element_end_in(soap, "item")) {
        *a = nullptr;
        return nullptr;
    }
    return a;
}

// One slot; `reference` is set when it refers to another element.
xsd__anyType **ReadSlot(struct soap *soap, xsd__anyType **a, bool &reference)
{
    while (!soap_peek_element(soap)) {
        if (!soap_match_tag(soap, soap->tag, "item")) {
            if (*soap->href == '#')
                reference = true;
            else if (!soap->null && !*soap->id && !*soap->arraySize && *soap->type &&
                     !soap_match_tag(soap, soap->type, "ovs:array"))
                return ReadNestedArray(soap, a);
            return soap_in_PointerToxsd__anyType(soap, "item", a, "xsd:anyType");
        }
        if (soap_ignore_element(soap))
            return nullptr;
    }
    // SOAP_NO_TAG at the end of the array, or the error of a broken message.
    return nullptr;
}

} // namespace

xsd__anyType **soap_in_ovs__slot(struct soap *soap, const char *, xsd__anyType **a, const char *)
{
    bool reference = false;
    return ReadSlot(soap, a, reference);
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

/*
 * Walks the nested slot arrays of a message to decide how the SOAP runtime writes it.
 * TernSoapWriteAsTree runs before the message is written: it sets or clears the tree mode on the
 * context and leaves a per-thread mark when no value is shared, which TernSoapSlotsSkipAnalysis
 * then reads. Both walks keep their own stack of pending arrays, so deep nesting costs heap, not
 * call stack.
 */
#include "TernSoapTree.h"

#include "soapH.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

bool TernHoldsAttachedFile(std::initializer_list<const ovs__array *> arrays)
{
    std::vector<const ovs__array *> pending;
    for (const ovs__array *a : arrays)
        if (a)
            pending.push_back(a);
    while (!pending.empty()) {
        const ovs__array *array = pending.back();
        pending.pop_back();
        for (int i = 0; i < array->__size; ++i) {
            const xsd__anyType *slot = array->__ptr[i];
            if (dynamic_cast<const ovs__attachedDataFile *>(slot))
                return true;
            if (auto *inner = dynamic_cast<const ovs__array *>(slot))
                pending.push_back(inner);
        }
    }
    return false;
}

namespace {

// The context whose message skips the analysis for its slots, on this thread.
thread_local const struct soap *tSkipAnalysis = nullptr;

// Whether a value occurs in two slots (or two arrays hold the same nested array).
bool SharesAValue(std::initializer_list<const ovs__array *> arrays)
{
    std::unordered_set<const void *> seen;
    std::vector<const ovs__array *> pending;
    for (const ovs__array *a : arrays)
        if (a) {
            // The starting arrays count as seen too, so an array passed twice, or one found again
            // inside another, is reported as shared.
            if (!seen.insert(a).second)
                return true;
            pending.push_back(a);
        }
    while (!pending.empty()) {
        const ovs__array *array = pending.back();
        pending.pop_back();
        for (int i = 0; i < array->__size; ++i) {
            const xsd__anyType *slot = array->__ptr[i];
            if (!slot)
                continue;
            // Stopping at the first repeat also ends the walk when an array holds itself.
            if (!seen.insert(slot).second)
                return true;
            if (auto *inner = dynamic_cast<const ovs__array *>(slot))
                pending.push_back(inner);
        }
    }
    return false;
}

} // namespace

void TernSoapWriteAsTree(struct soap *ctx, std::initializer_list<const ovs__array *> arrays)
{
    // Drops this context's earlier mark first, so a message with a shared value cannot inherit it.
    if (tSkipAnalysis == ctx)
        tSkipAnalysis = nullptr;
    if (!TernHoldsAttachedFile(arrays))
        soap_set_omode(ctx, SOAP_XML_TREE);
    else
        soap_clr_omode(ctx, SOAP_XML_TREE);
    const bool any = std::any_of(arrays.begin(), arrays.end(), [](const ovs__array *a) { return a != nullptr; });
    if (any && !SharesAValue(arrays))
        tSkipAnalysis = ctx;
}

bool TernSoapSlotsSkipAnalysis(const struct soap *ctx)
{
    return ctx && tSkipAnalysis == ctx;
}

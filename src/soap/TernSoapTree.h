#pragma once

#include <initializer_list>

struct soap;
class ovs__array;

// Whether a slot of any of `arrays` (null ones skipped), at any depth, is a file that
// goes as an attachment.
bool TernHoldsAttachedFile(std::initializer_list<const ovs__array *> arrays);

// Sets how `ctx` writes its next message: without attachments, as a plain XML tree (no
// multi-reference ids; the messages share no values), which skips the runtime's pointer
// analysis, whose hash of fixed size makes large messages cost quadratic time; with
// attachments, with that analysis, which their DIME parts need. Then, when no value
// appears twice in the arrays (and so none holds itself), only the slots that are not
// plain values or arrays (attached files, binary blocks) go through the analysis, and a
// tree's slots are not marked for cycles: the others, seen once, are written as they
// would be, and the runtime's hash holds only the few that need it.
// Must be called on the thread that then writes the message; the choice holds for
// that context until the next call on the thread (a call with no arrays clears it).
void TernSoapWriteAsTree(struct soap *ctx, std::initializer_list<const ovs__array *> arrays);

// Whether the slots of the message `ctx` is writing skip the pointer analysis (set by
// TernSoapWriteAsTree on this thread).
bool TernSoapSlotsSkipAnalysis(const struct soap *ctx);

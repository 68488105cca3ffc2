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
// attachments, with that analysis, which their DIME parts need.
void TernSoapWriteAsTree(struct soap *ctx, std::initializer_list<const ovs__array *> arrays);

// Refuses a received message that holds a character reference to U+0000 ("&#0;",
// "&#x00;", as the runtime reads references): the runtime would cut the text at it,
// so that a name such as "book&#0;/../x" arrives as "book". XML does not allow that
// character at all; the message is answered with a sender fault and nothing of it
// is run. So is a message whose bytes the runtime decodes to U+0000: a zero byte, an
// overlong form ("\xC0\x80") or a stray continuation byte ("\x80\x80"). Only an HTTP
// message's body is scanned, inflated when it came compressed; a DIME or MIME message
// is not scanned past its first read (its attachments are binary): install it on
// services whose messages carry no attachments.
#pragma once

struct soap;

class TernNulReferenceGuard {
public:
    // Installs the check on `ctx` (once; copies of the context keep it). False when
    // the runtime could not take it (out of memory).
    [[nodiscard]] static bool Install(struct soap* ctx);
};

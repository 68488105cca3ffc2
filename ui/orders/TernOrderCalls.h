// The compositions of orders the palettes run: the page check-out (layout, content and
// every EI), the library check-out, the coded error message and the check-in that keeps
// the document checked out. Palettes call Get(), which runs the orders themselves; a test
// installs a recording replacement. Main thread only.
#pragma once
#include "core/HostIds.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class TernOrderCalls {
public:
    // The outcome of an order: `error` set when it failed, with its text; without
    // `error`, a text is a notice of the order (empty when none).
    struct Result {
        bool error = false;
        std::wstring text;
    };

    virtual ~TernOrderCalls() = default;

    // Checks the pages out (layout, content and every EI; for reading only with
    // `readOnly`), downloads them and opens them in the host, at once on this thread.
    [[nodiscard]] virtual Result CheckOutPages(const std::vector<int32_t>& pageIds, bool readOnly);
    // Checks the libraries out and opens them; errors are shown with `showErrors`.
    virtual void CheckOutLibraries(const std::set<int32_t>& ids, bool readOnly, bool showErrors);
    // Shows the coded error message: the code's text, a new line and `text`.
    virtual void ShowServerErrorText(int32_t code, const std::wstring& text);
    // Checks the document in (layout and content, not remote) keeping it checked out,
    // with `eiIds` as the order's EIs, after pushing its tagged texts into the contents.
    // On failure `text` is the coded error message.
    [[nodiscard]] virtual Result CheckInKeepingCheckedOut(const host::UIDRef& document, const std::set<int32_t>& eiIds);

    // The installed replacement, else the orders themselves.
    static TernOrderCalls& Get();
    // Installs `calls` (not owned; null puts the orders back) and returns the one
    // installed before (null for none).
    static TernOrderCalls* Install(TernOrderCalls* calls);
};

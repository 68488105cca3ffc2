// The shell's services that the browser's menu actions need: the page check-out order,
// the library check-out and the coded error message. The browser never includes the
// shell: the shell installs its implementation at TernDesk's load and removes it at
// unload; tests install a recording double. Main thread only.
#pragma once
#include "core/HostIds.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class TernShellOrders {
public:
    // The outcome of a page check-out: `error` set when the order failed, with its text;
    // without `error`, a text is a notice of the check-out (empty when none).
    struct Result {
        bool error = false;
        std::wstring text;
    };

    virtual ~TernShellOrders() = default;

    // Checks the pages out (layout, content and every EI; for reading only with
    // `readOnly`), downloads them and opens them in the host, at once on this thread.
    [[nodiscard]] virtual Result CheckOutPages(const std::vector<int32_t>& pageIds, bool readOnly) = 0;
    // Checks the libraries out and opens them; errors are shown with `showErrors`.
    virtual void CheckOutLibraries(const std::set<int32_t>& ids, bool readOnly, bool showErrors) = 0;
    // Shows the coded error message: the code's text, a new line and `text`.
    virtual void ShowServerErrorText(int32_t code, const std::wstring& text) = 0;
    // Checks the document in (layout and content, not remote) keeping it checked out,
    // with `eiIds` as the order's EIs, after pushing its tagged texts into the contents.
    // On failure `text` is the coded error message. Without a shell: an error, no text.
    [[nodiscard]] virtual Result CheckInKeepingCheckedOut(const host::UIDRef& document, const std::set<int32_t>& eiIds);

    // The installed services; null while none is installed.
    static TernShellOrders* Get();
    // Installs `orders` (not owned; null removes) and returns the one installed before.
    static TernShellOrders* Install(TernShellOrders* orders);
};

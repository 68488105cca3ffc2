// The shell's side of the browser's TernShellOrders, over the orders: the page check-out
// runs an LxORetirarPagina directly (layout, content and every EI), the libraries go to
// CheckOutLibraries and the messages to ShowServerErrorText. OvPlugin installs one at
// load and removes it at unload. Main thread only.
#pragma once
#include "TernShellOrders.h"

class TernDeskShellOrders final : public TernShellOrders {
public:
    [[nodiscard]] Result CheckOutPages(const std::vector<int32_t>& pageIds, bool readOnly) override;
    void CheckOutLibraries(const std::set<int32_t>& ids, bool readOnly, bool showErrors) override;
    void ShowServerErrorText(int32_t code, const std::wstring& text) override;
    [[nodiscard]] Result CheckInKeepingCheckedOut(const host::UIDRef& document, const std::set<int32_t>& eiIds) override;
};

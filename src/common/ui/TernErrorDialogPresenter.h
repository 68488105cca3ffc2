#pragma once
#include "TernErrorManager.h"

// Shows the error manager's reports in the modal error dialog: at once on the
// message thread, later on the message thread from other threads. Declines
// (the report is logged) while the process has no message manager.
class TernErrorDialogPresenter : public TernErrorPresenter {
public:
    // Installs the process's one presenter into TernErrorManager; idempotent.
    static void Install();

    [[nodiscard]] bool Present(int32_t code, const std::wstring& text,
                               const std::vector<TernErrorInfo>& infos) override;
};

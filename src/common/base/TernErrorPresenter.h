#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TernErrorInfo;

// Shows error reports to the user. The error manager hands each report of its
// Dialog mode to the installed presenter (TernErrorManager::SetPresenter); the
// dialog library provides one. Without a presenter, or when it declines, the
// report goes to the log.
class TernErrorPresenter {
public:
    virtual ~TernErrorPresenter() = default;

    // Callable from any thread; strings and infos are copied before it returns.
    // False when the report cannot be shown (no message loop): the caller logs it.
    [[nodiscard]] virtual bool Present(int32_t code, const std::wstring& text,
                                       const std::vector<TernErrorInfo>& infos) = 0;
};

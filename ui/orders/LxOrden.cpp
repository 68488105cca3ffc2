/*
 * Stores an order's outcome, copies a failure into the response, and wraps a run so that
 * exceptions become a result before a remote order signals.
 */
#include "LxOrden.h"

#include "TernErrorCode.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "soapH.h"

#include <exception>

void LxOrden::SetResult(int32_t code, const std::wstring& text)
{
    mResultCode = code;
    mResultText = text;
}

void LxOrden::CopyResultTo(mlx__Command_Response& response) const
{
    if (mResultCode != 0) response.SetError(mResultCode, mResultText);
}

void LxOrden::RunContained(const char* what, const std::function<void()>& run, const std::wstring& failureText)
{
    try {
        run();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << what << ": " << Utf8ToWide(e.what());
        // Replaces any result that `run` had already set.
        SetResult(kInternalError, failureText);
    } catch (...) {
        SetResult(kInternalError, failureText);
    }
    if (IsRemote())
        Signal();
}

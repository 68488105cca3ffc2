/*
 * Stores an order's outcome and passes only a failure on to the response.
 */
#include "LxOrden.h"

#include "soapH.h"

void LxOrden::SetResult(int32_t code, const std::wstring& text)
{
    mResultCode = code;
    mResultText = text;
}

void LxOrden::CopyResultTo(mlx__Command_Response& response) const
{
    // Text set together with code 0 is not sent.
    if (mResultCode != 0) response.SetError(mResultCode, mResultText);
}

/*
 * Attaches the message, converted to UTF-8, and the error code to exceptions as Boost error infos,
 * which handlers read with get_error_info; derived constructors pass their message through
 * OvException.
 */
#include "OvException.h"

#include "OvUTF8Conv.h"

OvException::OvException() = default;

OvException::OvException(const std::wstring& message)
{
    OvUTF8Conv conv(message.c_str(), 0);
    if (conv.GetNarrow() != nullptr)
        *this << TernExcInfo(conv.GetNarrow());
}

OvSoapException::OvSoapException(SCErrorTypes code)
{
    *this << TernSCErrorCode(code);
}

OvSoapException::OvSoapException(SCErrorTypes code, const std::wstring& message)
    : OvException(message)
{
    *this << TernSCErrorCode(code);
}

OvImportImageException::OvImportImageException(const std::wstring& message) : OvException(message) {}

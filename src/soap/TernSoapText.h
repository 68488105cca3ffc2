#pragma once
#include <string>

// UTF-8 <-> wide text at the boundary of the SOAP values.
std::wstring TernSoapUtf8ToWide(const std::string &text);
std::string TernSoapWideToUtf8(const std::wstring &text);

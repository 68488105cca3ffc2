#pragma once
#include <cstdint>
#include <exception>
#include <string>

#include <boost/exception/exception.hpp>
#include <boost/exception/error_info.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

// Error codes shared by the server, the program's exceptions and the error
// reports; every value 1 to 68 has a text (see TernErrorManager.h).
enum SCErrorTypes : int32_t {
    kSCErrorNone = 0,
    kSCErrorSoapConnection = 7,
    kSCErrorOpenDocument = 34,
    kSCErrorInternal = 36,
    kSCErrorWrongCredentials = 43,
    kSCErrorLast = 68,
};

// The message of an exception, in UTF-8.
typedef boost::error_info<struct TernExcInfoTag, std::string> TernExcInfo;
// The error code of an OvSoapException.
typedef boost::error_info<struct TernSCErrorCodeTag, SCErrorTypes> TernSCErrorCode;

// The program's exception. Throw it with BOOST_THROW_EXCEPTION so that it
// records the throwing function, file and line. The message is reachable only
// through the TernExcInfo error info, not through what().
class OvException : public virtual boost::exception, public virtual std::exception {
public:
    OvException();
    // A message that cannot be converted to UTF-8 is not attached.
    explicit OvException(const std::wstring& message);
};

class OvSoapException : public OvException {
public:
    explicit OvSoapException(SCErrorTypes code);
    OvSoapException(SCErrorTypes code, const std::wstring& message);
};

class OvImportImageException : public OvException {
public:
    explicit OvImportImageException(const std::wstring& message);
};

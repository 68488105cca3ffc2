#include "TernErrorCode.h"

#include "OvException.h"
#include "TernErrorManager.h"

// The codes tern_base names for itself are these, and every code has its row of texts.
static_assert(static_cast<int32_t>(kSCErrorSoapConnection) == kSoapConnectionFailure);
static_assert(static_cast<int32_t>(kSCErrorOpenDocument) == kUnableToOpenDocument);
static_assert(static_cast<int32_t>(kSCErrorInternal) == kInternalError);
static_assert(static_cast<int32_t>(kSCErrorWrongCredentials) == kWrongUserNameOrPassword);
static_assert(static_cast<int32_t>(kSCErrorLast) == kCommandAborted);
static_assert(kErrorMessageCount == kCommandAborted + 1);

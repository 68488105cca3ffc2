#include "TernObjectPropertyDepartment.h"
#include "TernProtocol.h"

#include "OvTranslate.h"

TernObjectPropertyDepartment::TernObjectPropertyDepartment() : TernObjectProperty(kObjDepartment, L"Deparment") {}
// The server's text has this spelling; it is the catalogue's key.

#include "TernObjectPropertyDepartment.h"

#include "OvTranslate.h"

TernObjectPropertyDepartment::TernObjectPropertyDepartment() = default;
TernObjectPropertyDepartment::~TernObjectPropertyDepartment() = default;

// The server's text has this spelling; it is the catalogue's key.
std::wstring TernObjectPropertyDepartment::GetTitle() const { return Translate(L"Deparment"); }

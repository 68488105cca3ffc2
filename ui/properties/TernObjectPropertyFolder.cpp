/*
 * Defines the folder kind, whose GetProperties override adds nothing, not even the common rows.
 */
#include "TernObjectPropertyFolder.h"
#include "TernProtocol.h"

#include "OvTranslate.h"

TernObjectPropertyFolder::TernObjectPropertyFolder() : TernObjectProperty(kObjFolder, L"Folder") {}

void TernObjectPropertyFolder::GetProperties(std::vector<TernProperty>&, const TernItem*) {}

#include "TernObjectPropertyFolder.h"

#include "OvTranslate.h"

TernObjectPropertyFolder::TernObjectPropertyFolder() = default;
TernObjectPropertyFolder::~TernObjectPropertyFolder() = default;

std::wstring TernObjectPropertyFolder::GetTitle() const { return Translate(L"Folder"); }

void TernObjectPropertyFolder::GetProperties(std::vector<TernProperty>&, const TernItem*) {}

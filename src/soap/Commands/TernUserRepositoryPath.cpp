/*
 * Resolves the folder afresh on each call from the current user name.
 */
#include "TernUserRepositoryPath.h"

#include "LxRepositorioLocal.h"
#include "TernLoginData.h"

std::wstring TernUserRepositoryPath()
{
    return GetLocalDataPath(TernLoginData::Instance().GetUserName());
}

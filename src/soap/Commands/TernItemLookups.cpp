// Item operations that read the master-data caches.
#include "TernCEManager.h"
#include "TernGlobalData.h"
#include "TernItemKinds.h"

std::wstring TernItemPubInstance::GetStageName() const
{
    return TernCEManager::Instance().GetInstPubStageName(mCEId, mStageId);
}

std::wstring TernItemEi::GetTypeName() const
{
    const auto& types = TernGlobalData::Instance().GetEITypes(false);
    // A type id that the cache does not hold ends the search at end(), which must not be
    // dereferenced, so an unknown type gives an empty name.
    auto it = types.find(mTypeId);
    return it == types.end() ? std::wstring() : it->second.GetName();
}

std::wstring TernItemLibrary::GetCheckedOutByName() const
{
    return TernGlobalData::Instance().GetUserName(mCheckedoutBy);
}

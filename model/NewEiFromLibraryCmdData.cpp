/*
 * Keeps XML content as serialised bytes, which LoadContent can parse back later.
 */
#include "NewEiFromLibraryCmdData.h"

#include "ContentManager/LxXMLContent.h"

bool NewEiFromLibraryCmdData::StoreContent(const LxXMLContent& content)
{
    // Cleared first, so a failed serialisation does not leave the earlier content behind.
    mContent.clear();
    std::vector<uint8_t> bytes;
    if (!content.Serialize(bytes))
        return false;
    mContent = std::move(bytes);
    return true;
}

bool NewEiFromLibraryCmdData::LoadContent(LxXMLContent& content) const
{
    if (mContent.empty())
        return false;
    return content.LoadXml(mContent.data(), mContent.size());
}

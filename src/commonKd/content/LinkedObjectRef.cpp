/*
 * Reads a hyperlink's name and destination once, when constructed, and builds the fuller source
 * and destination records on first request. A null database or an unknown hyperlink leaves the
 * name empty and the destination invalid. The id of another document is taken from its name alone.
 */
#include "content/LinkedObjectRef.h"

#include "model/Hyperlinks.h"

#include <charconv>
#include <limits>

LinkedObjectRef::LinkedObjectRef(host::Database* db, host::UID hyperlink) : mDb(db), mUID(hyperlink)
{
    if (const host::Hyperlink* link = db ? host::Hyperlinks::Get(db, hyperlink) : nullptr) {
        mName = link->GetName();
        mOtherDocument = link->OtherDocument();
        mDestination = link->Destination();
    }
}

const std::shared_ptr<TernHyperlinkSourceInfo>& LinkedObjectRef::GetSource()
{
    if (!mSource)
        mSource = std::make_shared<TernHyperlinkSourceInfo>(mDb, mUID);
    return mSource;
}

const std::shared_ptr<TernHyperlinkInfo>& LinkedObjectRef::GetDestination()
{
    // A destination in another document has a UID that means nothing in this database, so the
    // record gets no database to look it up in.
    if (!mDestinationInfo)
        mDestinationInfo = std::make_shared<TernHyperlinkInfo>(IsDestinationInOtherDocument() ? nullptr : mDb,
                                                               mDestination);
    return mDestinationInfo;
}

int32_t LinkedObjectRef::GetDestinationDocumentId(int32_t ownDocumentId) const
{
    return IsDestinationInOtherDocument() ? DocumentIdOfName(mOtherDocument) : ownDocumentId;
}

int32_t LinkedObjectRef::DocumentIdOfName(const std::wstring& name)
{
    if (name.size() < 3)
        return 0;
    const size_t id = name.find(L"-ID");
    if (id == std::wstring::npos)
        return 0;
    const size_t v = name.find(L"-V", id + 3);
    if (v == std::wstring::npos)
        return 0;
    // Whole decimal number, "C" locale: an optional minus and digits, nothing else.
    std::string digits;
    for (size_t i = id + 3; i < v; ++i) {
        const wchar_t c = name[i];
        if (c > 0x7F)
            return 0;
        digits.push_back(static_cast<char>(c));
    }
    int32_t value = 0;
    const char* end = digits.data() + digits.size();
    // "Page-ID42-V3" gives the digits "42" and so 42. "-ID4x-V1" stops before the x, and a number
    // beyond 32 bits sets an error; both give 0.
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || ec != std::errc() || ptr != end)
        return 0;
    return value;
}

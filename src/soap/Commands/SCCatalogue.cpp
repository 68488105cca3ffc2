/*
 * Fills and reads the numbered slots and fields of catalogue records and commands where a one-line
 * accessor is not enough. For requests, a record gets its fields first and is then appended to a
 * command slot. For responses, a list is looked up by position and its entries come back as record
 * views or server objects, with an absent list giving an empty or null result.
 */
#include "SCCatalogue.h"

#include <cstdio>

std::vector<SDInfoEI> SDArrayInfoEI::GetInfoEIsOfDocument(int documentId) const
{
    std::vector<SDInfoEI> result;
    const int count = GetInfoEICount();
    for (int i = 0; i < count; ++i) {
        // The cast selects the view constructor; a bare nullptr would fit the soap context
        // overload equally well.
        SDInfoEI ei(static_cast<ovs__array*>(nullptr));
        if (GetInfoEI(i, ei) && ei.GetDocumentId() == documentId)
            result.push_back(ei);
    }
    return result;
}

std::wstring SDInfoDoc::GetLocalName() const
{
    std::wstring name = GetString(4);
    return name.empty() ? GetString(2) : name;
}

std::wstring SDInfoDoc::GetUserCopyFileName() const
{
    std::wstring name = GetUserCopyName();
    if (!name.empty())
        return name + L".indd";
    char text[64];
    // Document 123 at user version 7 gives "p123(00007).indd". The text is plain ASCII, so
    // widening it char by char below is lossless.
    std::snprintf(text, sizeof text, "p%d(%05d).indd", GetDocumentId(), GetUserVersion());
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

bool SDInfoDoc::NeedsDownload(bool readOnly, bool userCopyExists) const
{
    // User version 4 against server version 5 downloads; equal versions keep the local copy unless
    // the check-out is read-only.
    return readOnly || !userCopyExists || GetUserVersion() < GetVersion();
}

void SDInfoDoc::SetFileName(const std::wstring& name)
{
    SetString(2, name);
    RenameAttachedFile(5, name);
}

SOBase* SDUpdateGroup::Item(size_t field, int index) const
{
    ovs__array* list = GetList(field);
    // Negative indexes must stop here, since the cast to size_t below would turn -1 into a huge
    // position.
    if (!list || index < 0)
        return nullptr;
    return SOBase::CreateServerObject(list->GetArrayAt(static_cast<size_t>(index)));
}

// ---------------------------------------------------------------- check-out and check-in

#include "OvException.h"
#include "SCCheckInCommands.h"
#include "SCCheckOutCommands.h"

void SCGetPagesToCheckout::AddObject(int itemId, int typeCode)
{
    // Slot 0 is obtained up front so that a missing parameter array raises an exception instead of
    // dropping the object.
    ovs__array* list = GetParams() && GetParams()->__size > 0 ? GetParams()->GetOrCreateArrayAt(0) : nullptr;
    if (!list)
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, L"Response data is null."));
    SDObject object(itemId, typeCode);
    AddRecordToParam(0, object);
}

int SDInfoSyncDocPages::SideFromPagePosition(int position)
{
    switch (position) {
    case 2: return 3; // right page
    case 3: return 2; // left page
    default: return 1;
    }
}

void SCCheckIn::AddInfoEI(SDInfoEI& ei, ITernContentManager* contents)
{
    if (contents)
        contents->FillEiContent(ei.GetEiId(), ei);
    AddRecordToParam(10, ei);
}

void SCCheckIn::AddPendingContentFile(int objectType, int objectId, const std::wstring& path, int kind)
{
    constexpr int kTempFile = 1;
    constexpr int kPathText = 2;
    if (kind != kTempFile && kind != kPathText)
        return;
    SDContentFile file;
    file.SetObjectType(objectType);
    file.SetObjectId(objectId);
    file.SetText(path);
    if (kind == kPathText)
        file.SetTextOnly(true);
    AddContentFile(file);
}

void SCRegisterDocPages::AddPage(SDInfoPages& page)
{
    if (page.GetInsertPosition() != 5)
        AddRecordToParam(3, page);
}

// ---------------------------------------------------------------- libraries and binaries

#include "OvFile.h"
#include "SCBinaryCommands.h"
#include "SCLibraryCommands.h"
#include "SCMasterDataCommands.h"

#include <memory>

SDCharacterStyleInfo::SDCharacterStyleInfo(const std::vector<std::wstring>& path, struct soap* ctx)
    : SoapData(kFields, ctx)
{
    std::wstring slash, hash;
    for (size_t i = 0; i < path.size(); ++i) {
        // Separators go only between parts: "A", "B" gives "A/B" and "A#\#B", and an empty path
        // gives two empty strings.
        if (i) {
            slash += L"/";
            hash += L"#\\#";
        }
        slash += path[i];
        hash += path[i];
    }
    SetString(0, slash);
    SetString(1, hash);
}

SOBase* SCGetLibraries::GetObject(int index) const
{
    ovs__array* list = GetData() ? GetData()->GetArrayAt(0) : nullptr;
    if (!list || index < 0)
        return nullptr;
    return SOBase::CreateServerObject(list->GetArrayAt(static_cast<size_t>(index)));
}

void SDInfoBinaries::SetImportFiles(bool editableIsExchange, OvFile* exchange, OvFile* thumbnail1, OvFile* thumbnail2)
{
    // Ownership is taken at once, so a file that is not attached, such as a lone thumbnail or an
    // unneeded exchange file, is deleted on return.
    std::unique_ptr<OvFile> exchangeFile(exchange), first(thumbnail1), second(thumbnail2);
    SetBool(18, editableIsExchange);
    if (!editableIsExchange && exchangeFile)
        AttachFile(9, exchangeFile.release(), TernFileType::kBinariesFile, std::wstring());
    if (first && second) {
        const std::wstring path1 = first->GetPath(), path2 = second->GetPath();
        AttachFile(14, first.release(), TernFileType::kBinariesFile, std::wstring());
        AttachFile(15, second.release(), TernFileType::kBinariesFile, std::wstring());
        // The names are read back from fields 14 and 15, so both attachments must be in place
        // first.
        SetString(12, GetAttachedFileName(14));
        SetString(13, GetAttachedFileName(15));
    }
}


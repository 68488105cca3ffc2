// Content export and server file downloads of LxDocument.

#include "document/LxDocument.h"

#include "content/COvLxXMLGenerator.h"
#include "content/LxContentPackageWriter.h"
#include "OvException.h"
#include "OvTranslate.h"
#include "SCBinaryCommands.h"
#include "SoapUserContext.h"
#include "TernLocalName.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "output/PdfPresets.h"
#include "OvPathConv.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

void LxDocument::AssignMissingUuids()
{
    std::vector<LxPageItem> items;
    GetPageItems(items, true, false, true, true);
    boost::uuids::random_generator generate;
    for (LxPageItem& item : items) {
        if (!item.IsUuidEmpty())
            continue;
        const boost::uuids::uuid id = generate();
        std::array<uint8_t, 16> bytes;
        std::copy(id.begin(), id.end(), bytes.begin());
        item.SetUuid(bytes);
    }
}

bool LxDocument::ExportContent(const std::wstring& packagePath, LxContentPackageWriter& writer)
{
    AssignMissingUuids();
    if (!Save())
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << L"Content export: the document \"" << GetName() << L"\" was not saved";

    // The stories first: writing them empties the hidden-item list and fills the list of
    // written stories that the layout consults.
    const fs::path pdfPath = OvWideToFsPath(packagePath).replace_extension(L".pdf");
    writer.CollectItems(*this);
    writer.WriteLayout(OvFsPathToWide(pdfPath.filename()));
    std::error_code ec;
    bool written = false;
    if (ExportPdf(OvFsPathToWide(pdfPath), kContentPdfPreset, &writer.GetHiddenItems(), nullptr)) {
        written = writer.WritePackage(packagePath, OvFsPathToWide(pdfPath));
        if (!written)
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Content package \"" << packagePath << L"\" not written";
    } else {
        const wchar_t* reason = !host::PdfPresets::Find(kContentPdfPreset) ? L"the PDF preset is not installed"
                                : GetPageCount() == 0                      ? L"no page to export"
                                                                           : L"the PDF export failed";
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Content package \"" << packagePath
                                                      << L"\" not written: no PDF (preset \"" << kContentPdfPreset
                                                      << L"\"): " << reason;
    }
    fs::remove(pdfPath, ec);
    writer.DeleteTempFiles();
    // A failed export leaves no package behind, neither a partial one nor an older one.
    if (!written)
        fs::remove(OvWideToFsPath(packagePath), ec);
    return written;
}

bool LxDocument::ExportContent(const std::wstring& packagePath)
{
    // content.xml is written as it is built: memory does not grow with the document.
    COvLxXMLGenerator generator;
    if (!generator.StreamContent()) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"Content package \"" << packagePath << L"\" not written: no temporary file for content.xml";
        std::error_code ec;
        fs::remove(OvWideToFsPath(packagePath), ec);
        return false;
    }
    return ExportContent(packagePath, generator);
}

namespace {

// The document's file and its sidecars: a file received into its folder never replaces
// them.
void ProtectDocumentFiles(SoapUserContext& context, const std::wstring& documentPath)
{
    if (documentPath.empty())
        return;
    context.Protect(documentPath);
    for (const wchar_t* sidecar : {L".wmx", L".wmu"})
        context.Protect(OvFsPathToWide(OvWideToFsPath(documentPath).replace_extension(sidecar)));
}

// Where the file the server named is: where the attachment of that name was written (a
// fresh name when the name fell on a protected file), else the name in the call's folder. False for a name
// that is no bare file name, and for a protected file that no attachment replaced.
bool ReceivedPath(const SoapUserContext& context, const std::wstring& name, std::wstring& path)
{
    std::wstring named;
    if (!MakeLocalPathFromServerName(context.GetFolder(), name, named))
        return false;
    if (!context.GetReceivedPath().empty() && context.GetAttachmentName() == name) {
        path = context.GetReceivedPath();
        return true;
    }
    if (context.IsProtected(named))
        return false;
    path = named;
    return true;
}

} // namespace

bool LxDocument::DownloadVirtualPathFile(int32_t virtualPathId, const std::wstring& name, std::wstring& localPath,
                                         bool showErrors)
{
    std::wstring documentPath;
    if (!GetFilePath(documentPath) || documentPath.empty())
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, Translate(L"Invalid doc path")));
    const std::wstring folder = OvFsPathToWide(OvWideToFsPath(documentPath).parent_path());

    SoapUserContext context;
    context.SetFolder(folder);
    ProtectDocumentFiles(context, documentPath);
    SCDownloadVirtualPath command;
    command.SetVirtualPathId(virtualPathId);
    command.SetPath(name);
    TernServerCall call;
    if (!call.Execute(command, &context, showErrors ? ShowErrors::Yes : ShowErrors::No))
        return false;
    std::wstring path;
    if (!ReceivedPath(context, command.GetFileName(), path)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"Virtual path download: refused server file name \"" << command.GetFileName() << L"\"";
        return false;
    }
    std::error_code ec;
    if (!fs::is_regular_file(OvWideToFsPath(path), ec))
        return false;
    localPath = path;
    return true;
}

std::wstring LxDocument::DownloadBinaryInterchange(int32_t binaryId)
{
    std::wstring path;
    return DownloadBinaryInterchange(binaryId, path, true) ? path : std::wstring();
}

bool LxDocument::DownloadBinaryInterchange(int32_t binaryId, std::wstring& path, bool showErrors)
{
    std::wstring documentPath;
    std::wstring folder;
    if (GetFilePath(documentPath))
        folder = OvFsPathToWide(OvWideToFsPath(documentPath).parent_path());
    SoapUserContext context;
    context.SetFolder(folder);
    ProtectDocumentFiles(context, documentPath);
    SCGetBinaryInterchange command;
    command.SetBinaryId(binaryId);
    TernServerCall call;
    if (!call.Execute(command, &context, showErrors ? ShowErrors::Yes : ShowErrors::No))
        return false;
    const std::wstring name = command.GetFileName();
    if (name.empty())
        return false;
    std::wstring local;
    if (!ReceivedPath(context, name, local)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"Binary interchange download: refused server file name \"" << name << L"\"";
        return false;
    }
    path = local;
    return true;
}

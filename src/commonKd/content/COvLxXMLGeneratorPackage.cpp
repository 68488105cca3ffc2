// The content package: content.xml (streamed to its file, or serialised through the
// escaping target), packed with the styles XML, the PDF and the temporary files.

#include "content/COvLxXMLGenerator.h"

#include "attributes/LxExportStylesUtil.h"
#include "content/ContentXmlStream.h"
#include "content/MlMemBufFormatTarget.h"
#include "OvZip.h"
#include "TernLog/TernLog.h"
#include "OvPathConv.h"
#include "OvUTF8Conv.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <filesystem>
#include <memory>
#include <system_error>

using namespace xercesc;
namespace fs = std::filesystem;

namespace {

// The error_code overload of fs::remove puts a failure in ec, which is dropped: a package that is
// absent or cannot be deleted does not change the false that WritePackage is about to return.
void RemovePartial(const std::wstring& path)
{
    std::error_code ec;
    fs::remove(OvWideToFsPath(path), ec);
}

} // namespace

// Gives false while a stream is in use, because content.xml then lives in the stream's file and
// not in the DOM alone; WritePackage calls this only on the branch without a stream.
bool COvLxXMLGenerator::SerializeContent(std::vector<uint8_t>& bytes) const
{
    return !mStream && mDocument && TernSerializeDom(mDocument, true, bytes);
}

bool COvLxXMLGenerator::WritePackage(const std::wstring& packagePath, const std::wstring& pdfPath)
{
    // content.xml: the streamed file, or the whole DOM serialised.
    std::vector<uint8_t> content;
    if (mStream) {
        // Must come before Finish. mStreamFailed is read after it and tested first, so Finish is
        // not called on a stream already marked as failed.
        FlushPiece();
        if (mStreamFailed || !mStream->Finish()) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
                << L"Content package: content.xml could not be written to " << OvFsPathToWide(mStream->Path());
            return false;
        }
    } else if (!SerializeContent(content)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Content package: content.xml could not be serialised";
        return false;
    }
    // The styles XML of a document whose styles cannot be collected stays empty.
    std::vector<uint8_t> characterStyles, paragraphStyles;
    {
        LxExportStylesUtil styles;
        // A failure here only warns: the buffer is still added below, so the package has its
        // character.xml and paragraph.xml entries either way.
        if (!styles.WriteDocumentStyles(506, characterStyles))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Content package: no character styles";
        if (!styles.WriteDocumentStyles(507, paragraphStyles))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Content package: no paragraph styles";
    }

    bool ok = false;
    try {
        OvZip zip(packagePath, true);
        // The && chain stops at the first entry that fails, and ok then keeps the later steps from
        // running.
        ok = zip.IsOpen() && zip.AddBuffer(L"character.xml", characterStyles) &&
             zip.AddBuffer(L"paragraph.xml", paragraphStyles) &&
             (mStream ? zip.AddFile(OvFsPathToWide(mStream->Path()), L"content.xml", true)
                      : zip.AddBuffer(L"content.xml", content));
        std::error_code ec;
        // A PDF that does not exist is skipped and is no failure; one that exists but cannot be
        // added fails the package.
        if (ok && fs::exists(OvWideToFsPath(pdfPath), ec))
            ok = zip.AddFile(pdfPath, L"content.pdf", true);
        for (const std::wstring& path : mTempFiles)
            if (ok && fs::exists(OvWideToFsPath(path), ec))
                ok = zip.AddFile(path, L"", true);
        // Close counts towards the result, so a package that cannot be completed is reported as
        // not written.
        ok = ok && zip.Close();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Content package: " << Utf8ToWide(e.what());
        ok = false;
    }
    // The OvZip went out of scope with the try block, so it no longer exists when RemovePartial
    // deletes the file.
    if (!ok) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"Content package \"" << packagePath << L"\" not written";
        RemovePartial(packagePath);
    }
    return ok;
}

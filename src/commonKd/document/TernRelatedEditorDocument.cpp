/*
 * Create runs three dependent steps: a server command yields the new id, the caller's writer makes
 * a package for that id, and a second command uploads it. Both commands go through the same
 * TernServerCall, and a step that fails ends the run before the next one starts. The id and the
 * package path are kept in members, so the getters still give them after a later step has failed.
 */
#include "document/TernRelatedEditorDocument.h"

#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "OvFile.h"
#include "SCCheckInCommands.h"
#include "TernClientConfig.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"

#include <exception>
#include <memory>
#include <vector>

namespace ternrelatededitor {

// Engine mode shows no dialog: its server errors go to the log only.
bool ShowErrors()
{
    try {
        return !TernClientConfig::Instance().GetEngineMode();
    } catch (const std::exception&) {
        // A configuration that throws counts as desktop mode, so errors are shown rather than only
        // logged.
        return true;
    }
}

} // namespace ternrelatededitor

TernRelatedEditorDocument::TernRelatedEditorDocument(LxDocument& document) : mDocument(document) {}

bool TernRelatedEditorDocument::Create(const PackageWriter& writePackage)
{
    const bool showErrors = ternrelatededitor::ShowErrors();
    double width = 0, height = 0;
    std::vector<LxPage> pages;
    mDocument.GetPages(pages);
    if (!pages.empty())
        pages.front().GetSize(width, height);

    TernServerCall call;
    SCCreateRelatedEditorDocument create;
    create.SetDocumentId(mDocument.GetDocumentId());
    create.SetPageWidth(static_cast<float>(width));
    create.SetPageHeight(static_cast<float>(height));
    if (!call.Execute(create, nullptr, showErrors ? ShowErrors::Yes : ShowErrors::No)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"Related editor document: creation refused for document " << mDocument.GetDocumentId();
        return false;
    }
    mRelatedDocumentId = create.GetEditorDocumentId();

    // The package is written under the new id (TernContentManagerUtil::WriteEiPackage).
    mPackagePath.clear();
    // Calling an empty std::function would throw, so it is tested first and counts as a package
    // not written.
    if (!writePackage || !writePackage(mRelatedDocumentId, mPackagePath)) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"Related editor document: package for " << mRelatedDocumentId << L" not written";
        return false;
    }

    // Declared outside the block because the upload command must be gone before the file is
    // deleted, while its result is still needed.
    bool uploaded = false;
    {
        SCUploadEditorDocument upload;
        upload.SetPackage(new OvFile(mPackagePath, std::ios::in | std::ios::binary, false));
        upload.SetEditorDocumentId(mRelatedDocumentId);
        // Result 1 of the creation answer goes back with the upload, which ties the two commands
        // together.
        upload.SetSlot1(create.GetResult1());
        uploaded = call.Execute(upload, nullptr, showErrors ? ShowErrors::Yes : ShowErrors::No);
    } // the command lets go of the package file here
    if (!uploaded)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << L"Related editor document: upload of " << mRelatedDocumentId << L" failed";
    (void)DeleteFileIfExists(mPackagePath); // false only when no file was there
    return uploaded;
}

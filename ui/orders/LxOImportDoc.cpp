/*
 * Registers an open local document with the server and turns it into a checked-out document of the
 * system. Run resets the page data, saves to a temporary file, sends the page plan with the EIs to
 * register, and writes the ids from the answer back into the open document. Templates and adverts
 * follow, and a second save moves the document into its repository folder. A failed save or server
 * call sets a result and stops the import, while several smaller problems after the call are only
 * logged.
 */
#include "LxOImportDoc.h"
#include "TernProtocol.h"
#include "document/TernRegisterEis.h"
#include "LxDocumentOperations.h"

#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "LxRepositorioLocal.h"
#include "OvException.h"
#include "document/OvKdPageData.h"
#include "OvProgressManager.h"
#include "OvTranslate.h"
#include "SCCatalogue.h"
#include "SCCheckInCommands.h"
#include "TernCEManager.h"
#include "content/TernContentManagerUtil.h"
#include "document/TernDBObserverLocker.h"
#include "document/TernDocFromServer.h"
#include "document/TernDocumentInsPoints.h"
#include "TernErrorCode.h"
#include "document/TernFindOpenDocumentByName.h"
#include "document/TernItemHelpers.h"
#include "TernLocalName.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"
#include "soapH.h"

#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <map>
#include <vector>

namespace lxoimportdoc {

namespace fs = boost::filesystem;

constexpr int32_t kImportSkippedPlanEntry = 5;

// Saves to `path`; true only when the document now lives in that file.
bool ImportSaveAs(LxDocument& document, const std::wstring& path)
{
    (void)document.SaveAs(path); // always true: the document's file tells
    // Both sides go through OvWideToPath so that they compare as paths and not as raw strings; the
    // error_code overload makes a failed lookup count as a missing file instead of throwing.
    std::wstring saved;
    boost::system::error_code error;
    return document.GetFilePath(saved) && OvWideToPath(saved) == OvWideToPath(path) &&
        fs::exists(OvWideToPath(path), error);
}

// KdPage::GetPagePosition (2 right, 3 left) as the server's page side (3 right, 2 left,
// 1 otherwise).
int32_t ImportPageSide(int32_t position)
{
    return position == 2 ? 3 : position == 3 ? 2 : 1;
}

// A missing file is passed over in silence, and one that cannot be deleted only gives a warning,
// because the document is already saved in its folder when this runs.
void ImportRemoveIfPresent(const fs::path& file)
{
    boost::system::error_code error;
    if (fs::exists(file, error) && !fs::remove(file, error))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Import: " << OvPathToWide(file) << L" was not removed";
}

void ImportWarn(const std::wstring& text)
{
    BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Import: " << text;
}

} // namespace lxoimportdoc

using namespace lxoimportdoc;

LxOImportDoc::LxOImportDoc(const mlx__ImportDocument_Request& request, bool remote)
    : LxOrden(tern::order::kImportDoc, remote), mRequest(request)
{
}

void LxOImportDoc::Ejecutar()
{
    RunContained("Import", [this] { Run(); }, Translate(L"Internal error"));
}

// The order of steps matters: the server's ids are written before the plans look pages up by id,
// and the document reaches its final path before the temporary file is deleted.
void LxOImportDoc::Run()
{
    TernServerCall call;
    SCRegisterDocPages command;
    TernDBObserverLocker locker;

    const bool asTemplate = mRequest.m_asTemplate;
    const bool editorDocument = mRequest.m_createTernEditorDocument;
    BeginTaskProgress(L"Importar documento", 3 + (asTemplate ? 1 : 0) + (editorDocument ? 1 : 0), true, false);
    struct ProgressEnder {
        ~ProgressEnder() { EndTaskProgress(); }
    } progressEnder;
    SetTaskProgressStatus(L"Analizando paginas");
    AdvanceTaskProgress();

    // The name only selects an open document; it is never used as a path.
    const std::wstring& requestedName = mRequest.m_NombreDoc;
    // A name with a control character names no document.
    LxDocument document(HasControlCharacter(requestedName) ? LxDocument()
                                                           : LxDocument(TernFindOpenDocumentByName(requestedName)));
    // Kept for the final file name, since the temporary copy is saved under its own fixed
    // extension; a requested name without a dot leaves this empty.
    const std::wstring extension = OvPathToWide(OvWideToPath(requestedName).extension());

    command.SetClientKind(TernLoginData::Instance().GetClientKind());
    command.SetFileName(requestedName);
    command.SetSlot0();
    command.SetAsTemplate(asTemplate);
    if (!document.IsValid()) {
        SetResult(kDocumentDoesNotExist, std::wstring());
        return;
    }

    document.ReloadAutotagData();
    document.PrepareStoriesForImport();
    document.SetStoriesOption(false);
    host::InterfacePtr<ITernTagUtils> tags(host::Session::CurrentWorkspace());
    if (tags)
        tags->RepairEiData(document.GetUIDRef());
    std::vector<LxPage> pages;
    document.GetPages(pages);
    for (LxPage& page : pages)
        page.EraseData();
    document.SaveData();

    SetTaskProgressStatus(L"Guardando documento");
    AdvanceTaskProgress();
    mTempPath = MakeTempDocumentPath(TernLoginData::Instance().GetSessionId(), L"indd");
    // Once this succeeds the open document lives in the temporary file, no longer in the one it
    // was opened from.
    if (!ImportSaveAs(document, mTempPath)) {
        SetResult(kCouldNotSaveDocument, std::wstring());
        return;
    }

    // The page plan; entries at insert position 5 are not sent.
    for (int i = 0; mRequest.m_InfoImportDoc && i < mRequest.__sizem_InfoImportDoc; ++i) {
        const mlx__InfoImportDoc* entry = mRequest.m_InfoImportDoc[i];
        if (!entry || entry->m_PosInsert == kImportSkippedPlanEntry)
            continue;
        SDInfoPages record;
        record.SetPageId(entry->m_idPagina);
        record.SetInsertPosition(entry->m_PosInsert);
        record.SetHorizontalGutter(entry->m_nMedianilH);
        record.SetVerticalGutter(entry->m_nMedianilV);
        record.SetHorizontalModules(entry->m_nModulosH);
        record.SetVerticalModules(entry->m_nModulosV);
        record.SetInkCount(entry->m_nNumTintas);
        record.SetPageNumber(entry->m_NumPagDoc);
        // The plan counts pages from one and GetPage from zero, so plan page 3 reads index 2. An
        // entry whose number matches no page is still sent, only without a page side.
        const KdPage page = document.GetPage(entry->m_NumPagDoc - 1);
        if (page.IsValid())
            record.SetPageSide(ImportPageSide(page.GetPagePosition()));
        command.AddPage(record);
    }

    // EIs above type 100 are registered, each once; every other item loses its EI.
    const std::map<int32_t, host::UIDList> groups = TernCollectEisToRegister(document, command, true);

    SetTaskProgressStatus(Translate(L"Contacting the server"));
    AdvanceTaskProgress();
    command.SetPubInstanceId(mRequest.m_idInstPub);
    command.SetObjFuncId(mRequest.mIdObjFunc);
    // Errors are not shown here but travel in the order's result. A call that fails without an
    // error code is reported as a missing response.
    if (!call.Execute(command, nullptr, ShowErrors::No)) {
        if (command.GetErrorCode() != 0)
            SetResult(command.GetErrorCode(), command.GetErrorText());
        else
            SetResult(kInternalError, Translate(L"No response from server"));
        return;
    }
    SDInfoDoc info;
    if (!command.GetInfoDoc(info)) {
        SetResult(kInternalError, L"No document in the server's answer");
        return;
    }

    const int32_t documentId = info.GetDocumentId();
    if (!document.SetDocumentId(documentId))
        ImportWarn(L"the document has no record");
    document.SetCeId(info.GetStructConfigId());
    document.SetStageId(info.GetStageId());
    document.SetPubInstanceId(info.GetPubInstanceId());
    document.SetDocumentVersion(0);
    document.SetKind(info.GetDocumentKind());
    // An imported read-only copy becomes the checked-out document the server now knows.
    document.SetReadOnly(false);
    document.SaveData();

    // New EI ids: items and their tags take field 2, insertion points field 1.
    const std::map<int32_t, TernCreatedEi> created = TernCreatedEis(command);
    // The groups hold the items under the EI ids they had before the call, and the created map
    // leads from those to the new ids. The ids returned are those whose tags could not all be
    // changed.
    for (int32_t itemId : TernRenumberRegisteredItems(groups, created))
        ImportWarn(L"some tags of EI " + std::to_wstring(itemId) + L" were not changed");
    if (!created.empty()) {
        std::map<int32_t, int32_t> insPoints;
        for (const auto& [eiId, ids] : created)
            insPoints[eiId] = ids.insPointId;
        if (!TernRemapDocumentInsPoints(document.GetUIDRef(), insPoints))
            ImportWarn(L"some insertion points were not renumbered");
    }

    // Emptied after the renumbering so that no row under an old EI id survives; the next call
    // fills the table from the server's document record.
    document.ClearEiTable();
    TernStoreRegisteredEiInfo(document, info);

    pages.clear();
    document.GetPages(pages);
    for (int i = 0; i < info.GetPageCount(); ++i) {
        SDInfoPages record(static_cast<ovs__array*>(nullptr));
        if (!info.GetInfoPages(i, record))
            continue;
        // Server page numbers start at one: number 1 goes to the first page and is stored as
        // position 0. A number of 0 or beyond the page count writes no page data.
        const int32_t index = record.GetPageNumber() - 1;
        if (index >= 0 && index < static_cast<int32_t>(pages.size())) {
            OvKdPageData data(pages[static_cast<size_t>(index)].GetUIDRef());
            data.SetPageId(record.GetPageId());
            data.SetOrder(record.GetOrder());
            data.SetPageNumber(index); // zero-based position
            data.SetExtraEiId(record.GetExtraEiId());
        }
        // The first record gives the server reference even if its page number fits no page; when
        // that record cannot be read, the continue above means no reference is set here.
        if (i == 0)
            document.SetServerRef(record.GetPageId());
    }

    SDArrayInfoEI states;
    if (command.GetArrayInfoEI(states)) {
        // The states are filtered by document id, so EIs listed for another document do not enter
        // this one's table.
        for (const SDInfoEI& ei : states.GetInfoEIsOfDocument(documentId)) {
            const int32_t eiId = ei.GetEiId();
            document.SetEiInfo(eiId, ei.GetOriginalId(), ei.GetPageId(), ei.GetContentCheckedOut(),
                               ei.GetLayoutCheckedOut());
            document.SetEiLayoutFlags(eiId, ei.GetServerFlag(), ei.GetLayoutCheckedOut());
            document.SetEiFlags(eiId, ei.GetServerFlag(), ei.GetContentCheckedOut());
            document.SetEiStatus(eiId, ei.GetStatus());
        }
    }
    // The tag task manager forgets what it queued for the document: the order's renumbering
    // and retagging are not the user's edits.
    document.RefreshTagTasks();

    if (!asTemplate) {
        SetTaskProgressStatus(L"Aplicando plantilla y publicidad");
        AdvanceTaskProgress();
        // A SOAP failure in this block is logged and the import continues with whatever had been
        // placed by then; page sorting sits inside too and is skipped with the rest.
        try {
            TernDocFromServer fetcher;
            std::vector<SDApplyDocPage> plans;
            bool templatesNeeded = false;
            for (int i = 0; i < command.GetApplyDocPageCount(); ++i) {
                SDApplyDocPage plan(static_cast<ovs__array*>(nullptr));
                if (!command.GetApplyDocPage(i, plan))
                    continue;
                plans.push_back(plan);
                if (plan.GetApplyTemplate() && plan.GetTemplateDocumentId() != 0) {
                    // Template documents are only gathered in this pass so that one GetDocuments
                    // call can fetch them together. Adverts are placed at once, before that call,
                    // and so stay in place if it throws.
                    fetcher.AddDocument(plan.GetTemplateDocumentId());
                    templatesNeeded = true;
                }
                LxPage page;
                document.GetPageById(page, plan.GetPageId());
                if (plan.GetPlaceAdverts() && page.IsValid()) {
                    page.PlaceAds(plan);
                    page.MarkAdsPlaced(true);
                }
            }
            if (templatesNeeded) {
                fetcher.GetDocuments(false, false, false, false);
                for (const SDApplyDocPage& plan : plans) {
                    LxPage page;
                    document.GetPageById(page, plan.GetPageId());
                    // A page is filled only when it is found in the document and its plan both
                    // asks for a template and names one. A template page that did not arrive is
                    // skipped likewise, leaving the marks unset.
                    if (!page.IsValid() || !plan.GetApplyTemplate() || plan.GetTemplateDocumentId() == 0)
                        continue;
                    LxPage templatePage;
                    fetcher.GetPage(plan.GetTemplateDocumentId(), plan.GetPageOrder(), templatePage);
                    if (!templatePage.IsValid())
                        continue;
                    // The template's items must be on the page before ReplaceTags can work on
                    // them, and the marks come last so that they are set only on pages that went
                    // through the copy.
                    page.CopyItemsFrom(templatePage);
                    page.ReplaceTags(plan);
                    page.SetOrder(plan.GetPageOrder());
                    page.MarkTemplateApplied(true);
                    page.MarkTemplateTagsApplied(true);
                }
                fetcher.CloseDocuments(1);
            }
            if (TernCEManager::Instance().IsCEFlag3Set(document.GetCeId()))
                document.SortPages();
        } catch (const OvSoapException& e) {
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
                << "Import: templates and adverts not applied: " << Utf8ToWide(e.what());
        }
    }

    // Templates and adverts may have changed the layout since the table was filled, so it is
    // brought up to date before the final save.
    document.UpdateEiTableFromLayout();
    document.SetItemsDocumentId();

    // Server names become bare file names inside the document's folder.
    const LxRepositorioLocal repository(TernUserRepositoryPath());
    std::wstring bare, target;
    // With server name Portada and extension .indd the target is Portada.indd in this document's
    // pages folder. A name that cannot be used ends the import with a save error, although the
    // server has already registered the document.
    if (!ReduceToBareLocalName(info.GetLocalName(), bare) ||
        !MakeLocalPathFromServerName(repository.GetPagesPath(documentId), bare + extension, target)) {
        ImportWarn(L"unusable document name \"" + info.GetLocalName() + L"\"");
        SetResult(kCouldNotSaveDocument, std::wstring());
        return;
    }
    // This save moves the open document off the temporary file, which must happen before that file
    // is deleted below.
    if (!ImportSaveAs(document, target)) {
        SetResult(kCouldNotSaveDocument, std::wstring());
        return;
    }

    if (editorDocument) {
        SetTaskProgressStatus(L"Creando documento TernEditor");
        AdvanceTaskProgress();
        TernContentManagerUtil util(&document, 0);
        if (!util.CreateRelatedEditorDocument())
            ImportWarn(L"the related editor document was not created");
    }
    document.SaveData();
    document.RefreshTagTasks(); // nor are the templates, adverts and the editor document
    SetTaskProgressStatus(L"Finalizando");
    AdvanceTaskProgress();
    ImportRemoveIfPresent(OvWideToPath(mTempPath));
    ImportRemoveIfPresent(OvWideToPath(mTempPath).replace_extension(L".wmx"));
}

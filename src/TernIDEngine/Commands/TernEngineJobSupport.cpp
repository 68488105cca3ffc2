/*
 * Gives the job classes a common way to fail and a few guarded look-ups. The Fail functions and
 * the page checks end a job by throwing OvSoapException, which TernRunQueuedJob turns into the
 * error of the answer. IsEngineMode and MergeEditorDocument instead turn certain exceptions into
 * false, so their callers must test the result.
 */
#include "TernEngineJobSupport.h"
#include "TernProtocol.h"

#include "OvException.h"
#include "OvTranslate.h"
#include "TernClientConfig.h"
#include "TernErrorCode.h"
#include "TernLocalName.h"
#include "TernLog/TernLog.h"
#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/TernMergeDoc.h"
#include "app/Session.h"

#include <cwchar>
#include <exception>

namespace ternjob {

void Fail(const wchar_t* text)
{
    BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, Translate(text)));
}

void FailWithId(const wchar_t* format, int32_t id, int32_t code)
{
    const std::wstring translated = Translate(format);
    wchar_t text[256];
    std::swprintf(text, 256, translated.c_str(), static_cast<int>(id));
    BOOST_THROW_EXCEPTION(OvSoapException(static_cast<SCErrorTypes>(code), text));
}

LxPage RequirePage(int32_t pageId, LxDocument& document)
{
    LxPage page;
    // Fills both the page and the caller's document; the validity of the page alone tells whether
    // the search succeeded.
    LxDocument::FindPageInOpenDocuments(page, pageId, tern::doc::kPages, document);
    if (!page.IsValid())
        FailWithId(L"Page not found: %d", pageId, kPageDoesNotExist);
    return page;
}

void RequirePages(const std::vector<int32_t>& missingPageIds)
{
    if (missingPageIds.empty())
        return;
    std::wstring ids;
    for (int32_t id : missingPageIds)
        ids += (ids.empty() ? L"" : L", ") + std::to_wstring(id);
    std::wstring text = Translate(L"Page not found: %d");
    const size_t at = text.find(L"%d");
    // The ids take the place of the two characters of %d: 7 and 9 give "Page not found: 7, 9". A
    // translation without %d gets a space and the ids appended, so they are never lost.
    text = at == std::wstring::npos ? text + L" " + ids : text.replace(at, 2, ids);
    BOOST_THROW_EXCEPTION(OvSoapException(static_cast<SCErrorTypes>(kPageDoesNotExist), text));
}

bool IsEngineMode()
{
    try {
        return TernClientConfig::Instance().GetEngineMode();
    } catch (const std::exception&) {
        // A configuration that cannot be read counts as not being in engine mode.
        return false;
    }
}

host::InterfacePtr<ITernEIContentManager> EIContentManager()
{
    return host::InterfacePtr<ITernEIContentManager>(host::Session::CurrentWorkspace());
}

bool IsPlainEditorDocumentName(const std::wstring& name) { return IsBareLocalName(name); }

bool MergeEditorDocument(TernMergeDoc& merge, int32_t userId, const std::wstring& name, LxDocument& document)
{
    try {
        return merge.MergeEditorDocument(userId, name, document);
    } catch (const OvException& e) {
        // Only an OvException becomes a failed merge; another exception type passes through and
        // ends the job. One without a text is logged with an empty one.
        const std::string* text = boost::get_error_info<TernExcInfo>(e);
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
            << "Editor document not merged: " << Utf8ToWide(text ? *text : std::string());
        return false;
    }
}

} // namespace ternjob

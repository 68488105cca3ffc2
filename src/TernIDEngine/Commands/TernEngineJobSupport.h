// Small pieces the engine's job classes share: their failures, the engine-mode test, the
// session's EI content manager and the checks of names the server sends.
#pragma once
#include "document/ITernEIContentManager.h"
#include "core/InterfacePtr.h"

#include <cstdint>

class LxDocument;
class LxPage;
class TernMergeDoc;
#include <string>
#include <vector>

namespace ternjob {

// Throws OvSoapException 36 with the translation of `text`.
[[noreturn]] void Fail(const wchar_t* text);
// Throws OvSoapException `code` (36 by default) with the translation of `format` (one %d)
// filled with `id`.
[[noreturn]] void FailWithId(const wchar_t* format, int32_t id, int32_t code = 36);
// The page with the id among the open server documents (kind 1), and its document. Throws
// OvSoapException 4 (page does not exist) "Page not found: <id>" when no open one has it.
LxPage RequirePage(int32_t pageId, LxDocument& document);
// Ends the job when its fetch left pages missing (TernDocFromServer::GetMissingPages):
// OvSoapException 4 (page does not exist) naming every one, "Page not found: 12, 15".
void RequirePages(const std::vector<int32_t>& missingPageIds);
// Whether the client runs as a listening engine (TernENGINE/EngineMode).
bool IsEngineMode();
// The session's EI content manager; null without a session or without one.
host::InterfacePtr<ITernEIContentManager> EIContentManager();
// Whether an editor document name the server sends is a bare file name.
bool IsPlainEditorDocumentName(const std::wstring& name);
// The merge of an editor document; an unusable package (the merge's exception) is logged
// and counts as a failed merge.
[[nodiscard]] bool MergeEditorDocument(TernMergeDoc& merge, int32_t userId, const std::wstring& name,
                                       LxDocument& document);

} // namespace ternjob

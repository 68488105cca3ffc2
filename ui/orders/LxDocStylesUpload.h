// The first steps of an upload of a document's styles (check-in and import): the
// document saved, its file path and its style paths in the server command.
#pragma once

#include "LxOrden.h"
#include "SCLibraryCommands.h"
#include "TernErrorCode.h"
#include "document/LxDocument.h"

#include <string>
#include <vector>

// Saves `document`, reads its file path into `path` and adds its style paths to
// `command` (SCCheckinDocStyles or SCImportDocStyles). A failure is recorded on `order`
// (a failed save with the order's text, a missing path with `where`) and answers
// false, with nothing added.
template <class Command>
bool AddDocumentStyles(LxOrden& order, LxDocument& document, Command& command, const wchar_t* where,
                       std::wstring& path)
{
    if (!document.Save()) {
        order.SetResult(kCouldNotSaveDocument, order.GetResultText());
        return false;
    }
    if (!document.GetFilePath(path)) {
        order.SetResult(kInternalError, where);
        return false;
    }
    std::vector<LxDocument::StylePath> styles;
    document.GetStylePaths(styles);
    for (const LxDocument::StylePath& style : styles) {
        SDCharacterStyleInfo info;
        info.SetString(0, style.first);
        info.SetString(1, style.second);
        command.AddStyle(info);
    }
    return true;
}

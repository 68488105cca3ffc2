// TernDesk's responder to document signals (main thread only; no exception leaves it):
// - after open (3599): unless the host opens the document for its own use, a document
//   whose file is the last plain copy written has its system data reset, one whose file
//   is the last own copy written (copy flag raised) keeps its data and has its autotag
//   data reloaded; with IMPORT.reimportimages and a non-empty IMPORT.reimportpath every graphic
//   frame is relinked to a file of its name in that folder; offline, with TernCore
//   started, the document's local-login users are merged into the known ones;
// - before a save, a save as or a copy (3600, 3602, 3604), offline: the known local-login
//   users are written into the document;
// - before a copy is written (3604): its target file is remembered as the own copy when
//   the document's copy flag is raised, otherwise as the plain copy;
// - 3606 forgets both; every other signal is ignored.
#pragma once
#include "app/Signals.h"

#include <string>

class LxDocument;

class DocWchResponder : public host::CPMUnknown<host::IResponder> {
public:
    using CPMUnknown::CPMUnknown;
    void Respond(host::SignalMgr* signal) override;

    // The remembered copies as file URLs; empty when none (process-wide, main thread).
    static const std::wstring& GetOwnCopyURL();
    static const std::wstring& GetPlainCopyURL();

    // Strips the system data of an opened plain copy: item records (items unlocked), page
    // records, a fresh document record, autotag data reloaded, and every data tag and
    // insertion point of the stories.
    static void ResetCopySystemData(LxDocument& document);

private:
    static void Opened(const host::UIDRef& document);
    static void CopyWriting(const host::SignalMgr& signal);
    static void RelinkImages(const host::UIDRef& document);
};

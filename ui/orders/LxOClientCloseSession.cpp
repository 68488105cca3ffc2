/*
 * Offers to check in what is still in use when the client closes. Run walks the open documents,
 * asks once at the first that has EIs in use, and after a Yes hands each such document to
 * CheckInDocument. With nothing in use, no question appears.
 */
#include "LxOClientCloseSession.h"

#include "document/LxDocument.h"
#include "LxDocumentOperations.h"
#include "OvMessageBoxes.h"
#include "OvTranslate.h"
#include "TernErrorCode.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"

#include <exception>
#include <vector>

LxOClientCloseSession::LxOClientCloseSession(bool remote) : LxOrden(kType, remote) {}

void LxOClientCloseSession::Ejecutar()
{
    try {
        Run();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Client close: " << Utf8ToWide(e.what());
        if (!HasError())
            SetResult(kInternalError, Translate(L"Internal error"));
    } catch (...) {
        if (!HasError())
            SetResult(kInternalError, Translate(L"Internal error"));
    }
    if (IsRemote())
        Signal();
}

void LxOClientCloseSession::Run()
{
    std::vector<KdDocument> open;
    KdDocument::GetOpenDocuments(open);
    bool asked = false;
    for (const KdDocument& each : open) {
        const LxDocument document(each);
        if (!document.IsValid() || document.CountInUseEis() == 0)
            continue;
        // Asked inside the loop, so the first document in use triggers it and later ones rely on
        // the same answer.
        if (!asked) {
            asked = true;
            const std::wstring question = Translate(L"The client is closing.\nDo you want to check in all document?");
            if (AskYesNo(kOvIconQuestion, juce::String(Translate(L"Tern").c_str()), juce::String(question.c_str())) != 1)
                return;
        }
        const LxOrderResult result = CheckInDocument(document, false, true, true);
        // A failure does not stop the loop. Only the first one is stored, since HasError is true
        // from then on.
        if (result.code != 0 && !HasError())
            SetResult(result.code, result.text);
    }
}

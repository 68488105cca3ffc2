/*
 * Fans a call on the abstract selection out to the concrete suites, which do the work. The suites
 * are fetched anew for each call, so a change of selection between two calls is seen and nothing
 * needs to be kept. Const methods go through AsbQuery and the others through AsbAction, so even
 * GetTagInfo, which only reads, runs in a command sequence. With no suite at all an action answers
 * 0, the same as success.
 */
#include "COvLxTextSuiteASB.h"

#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"

#include "app/LayoutSelection.h"
#include "model/Change.h"

#include <exception>
#include <vector>

TERN_REGISTER_IMPLEMENTATION(COvLxTextSuiteASB, IOvLxTextSuite, tern::kCOvLxTextSuiteASBImpl);

namespace {

// The concrete text suites of the current selection, in the selection's order.
std::vector<host::InterfacePtr<IOvLxTextSuite>> AsbConcreteSuites()
{
    // Without a selection the list is empty, so queries answer zero and actions do nothing.
    host::LayoutSelection* selection = host::LayoutSelection::Get();
    return selection ? selection->QueryConcreteSuites<IOvLxTextSuite>() : std::vector<host::InterfacePtr<IOvLxTextSuite>>();
}

void AsbLogFailure(const char* what, const char* why)
{
    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << L"Text suite " << what << L": " << why;
}

// The first non-zero answer of the suites, last first; 0 when none answers.
template <class R, class F>
R AsbQuery(const char* what, F&& ask)
{
    // R() is 0 or false, the same value that means "ask the next suite". An exception ends the
    // walk, and the remaining suites are not asked.
    try {
        auto suites = AsbConcreteSuites();
        for (auto it = suites.rbegin(); it != suites.rend(); ++it)
            if (R answer = ask(*it->get()))
                return answer;
    } catch (const std::exception& e) {
        AsbLogFailure(what, e.what());
    } catch (...) {
        AsbLogFailure(what, "unknown error");
    }
    return R();
}

// Runs the action on the suites, last first, inside one command sequence; each result
// becomes the global error code and the first failure ends the walk.
template <class F>
int32_t AsbAction(const char* what, F&& act)
{
    int32_t result = 0;
    // Opened before the try block and closed after it, so the sequence is ended on the exception
    // paths as well.
    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    try {
        auto suites = AsbConcreteSuites();
        // The result is tested before the next suite is called, so a later 0 cannot overwrite a
        // failure in the global error code. With three suites, if the last gives 0 and the middle
        // one 1, the first is not called and the answer is 1.
        for (auto it = suites.rbegin(); it != suites.rend() && result == 0; ++it) {
            result = act(*it->get());
            host::ErrorUtils::PMSetGlobalErrorCode(result);
        }
    } catch (const std::exception& e) {
        AsbLogFailure(what, e.what());
        result = 1;
    } catch (...) {
        AsbLogFailure(what, "unknown error");
        result = 1;
    }
    // A failure to end the sequence turns a success into 1 but does not replace an error code that
    // a suite has given.
    if (sequence && host::CmdUtils::EndCommandSequence(sequence) != host::kSuccess && result == 0)
        result = 1;
    return result;
}

} // namespace

// The concrete suite also answers 1 when it has no story or fails, so 1 does not prove that there
// is a tag.
int32_t COvLxTextSuiteASB::HasTag() const
{
    return AsbQuery<int32_t>("HasTag", [](IOvLxTextSuite& s) { return s.HasTag(); });
}

int32_t COvLxTextSuiteASB::ApplyTag(IOvLxDataTagTextAttr* attr)
{
    return AsbAction("ApplyTag", [&](IOvLxTextSuite& s) { return s.ApplyTag(attr); });
}

// The concrete suite resets `info` on entry, so with several suites the one called last, the first
// in the selection's order, determines the result.
int32_t COvLxTextSuiteASB::GetTagInfo(LxTagInfo& info)
{
    return AsbAction("GetTagInfo", [&](IOvLxTextSuite& s) { return s.GetTagInfo(info); });
}

int32_t COvLxTextSuiteASB::RemoveTags()
{
    return AsbAction("RemoveTags", [](IOvLxTextSuite& s) { return s.RemoveTags(); });
}

int32_t COvLxTextSuiteASB::WriteSelectionText(xercesc::DOMDocument* document, xercesc::DOMElement* element,
                                              LxXMLContent* content)
{
    return AsbAction("WriteSelectionText",
                     [&](IOvLxTextSuite& s) { return s.WriteSelectionText(document, element, content); });
}

int32_t COvLxTextSuiteASB::IsCaret() const
{
    return AsbQuery<int32_t>("IsCaret", [](IOvLxTextSuite& s) { return s.IsCaret(); });
}

// `frame` may stay unchanged although the answer is 0, so callers should pass a null reference and
// test it afterwards.
int32_t COvLxTextSuiteASB::GetSelectionFrame(host::UIDRef& frame)
{
    return AsbAction("GetSelectionFrame", [&](IOvLxTextSuite& s) { return s.GetSelectionFrame(frame); });
}

bool COvLxTextSuiteASB::HasTextTarget() const
{
    return AsbQuery<bool>("HasTextTarget", [](IOvLxTextSuite& s) { return s.HasTextTarget(); });
}

// `format` is shared by reference, so a suite sees the state in which the one before it left it.
int32_t COvLxTextSuiteASB::InsertText(const std::wstring& text, LxTextRunState& format, bool skipAttributes)
{
    return AsbAction("InsertText", [&](IOvLxTextSuite& s) { return s.InsertText(text, format, skipAttributes); });
}

bool COvLxTextSuiteASB::CanInsertAtCaret() const
{
    return AsbQuery<bool>("CanInsertAtCaret", [](IOvLxTextSuite& s) { return s.CanInsertAtCaret(); });
}

int32_t COvLxTextSuiteASB::InsertInsPoint(int32_t value)
{
    return AsbAction("InsertInsPoint", [&](IOvLxTextSuite& s) { return s.InsertInsPoint(value); });
}

int32_t COvLxTextSuiteASB::UpdateTextFromNode(xercesc::DOMDocument* document, xercesc::DOMElement* element,
                                              LxXMLContent* content)
{
    return AsbAction("UpdateTextFromNode",
                     [&](IOvLxTextSuite& s) { return s.UpdateTextFromNode(document, element, content); });
}

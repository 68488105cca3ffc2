/*
 * Builds the wording of error reports and delivers each over one of two channels. Errors with a
 * code go through ShowError to the installed presenter, while warnings and notices without one go
 * through ShowMessage to the message sink; a report that its channel lacks or declines ends in the
 * log. A SOAP fault is first laid out as text and then takes the ShowError path. The mode,
 * presenter and sink are process-wide, so a report made before they are installed is logged.
 */
#include "TernErrorManager.h"

#include "OvException.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"

#include <atomic>

// The position of an entry is its error code: code 2 finds "File does not exist.", code 7 the SOAP
// text. A new text therefore goes at the end, together with a higher kErrorMessageCount, because
// an insertion would shift the codes after it. With the size fixed, a line too few still compiles
// and leaves a null pointer that GetErrorText would dereference.
const wchar_t* const kErrorMessages[kErrorMessageCount] = {
    L"",
    L"Database connection failure",
    L"File does not exist.",
    L"Could not lock page",
    L"Page does not exist.",
    L"Could not lock this document",
    L"Could not found an engine to process the order",
    L"SOAP connection failure",
    L"Could not send order",
    L"Document does not exist.",
    L"Reading settings failure",
    L"The page does not belong to any document.",
    L"Unlocking page failure",
    L"This item already exists",
    L"Insert record failure",
    L"Query table failure",
    L"A record with this name already exists",
    L"Failure deleting group of instances.",
    L"This page hasn't any assigned template.",
    L"Could not get template",
    L"InDesign critical failure.",
    L"Could not correct page in template",
    L"Failure checking out document.",
    L"Failure creating page.",
    L"Failure creating document.",
    L"Could not save document",
    L"Could not update database",
    L"Could not exec backup",
    L"Could not back to server version.",
    L"Could not create page",
    L"Unable to unlock this page.",
    L"Error copying document.",
    L"Unlocking template failure",
    L"Time out, waiting for response.",
    L"Unable to open document.",
    L"Could not lock template",
    L"Internal error",
    L"Unlocking entity failure",
    L"Information entity does not exist.",
    L"Could not lock information entity.",
    L"Schema validation error",
    L"XSL transformation error.",
    L"Session error",
    L"Wrong username or password.",
    L"",
    L"",
    L"Invalid version.",
    L"This association already exists.",
    L"Unable to edit binary.",
    L"System is busy.\nPlease try later.",
    L"The document is checked out.",
    L"The document is the cuurent one.",
    L"Error changing property.",
    L"Error importing document.",
    L"Error unlocking document styles.",
    L"Error unlocking libraries.",
    L"Error import templates.",
    L"Error unlocking templates.",
    L"There is already a function object with that name.",
    L"You can not move pages because missing pages of the document.",
    L"Can not import some images.",
    L"Eis temporarily locked. Pleaase try later.",
    L"Some pages has documents.",
    L"The document does not have all the pages selected.",
    L"Style document not found.",
    L"You can not delete pages.",
    L"Engine error.",
    L"Query error.",
    L"Command aborted.",
};

namespace {

// Each value is atomic by itself, so any thread may read it while another sets it. The three are
// not changed as one unit: a report can see a new mode with the old presenter.
std::atomic<TernErrorManager::ReportMode> gReportMode{TernErrorManager::ReportMode::Dialog};
std::atomic<TernErrorPresenter*> gPresenter{nullptr};
std::atomic<TernMessageSink> gMessageSink{nullptr};

std::wstring Tr(const wchar_t* englishText)
{
    return Translate(englishText, gTranslationLocale);
}

// The wide text is copied into the returned string, so one converter can serve all parts of a
// fault in turn. The placeholder stands for an absent part.
std::wstring FaultPart(OvUTF8Conv& conv, const std::optional<std::string>& part,
                       const wchar_t* missing)
{
    if (part) {
        if (const wchar_t* wide = conv.ConvertString(*part))
            return wide;
        // Bytes that Windows-1252 leaves undefined: read the text as ISO-8859-1.
        OvUTF8Conv fallback(part->c_str(), kOvEncodingWindows1252);
        if (fallback.GetWide() != nullptr)
            return fallback.GetWide();
    }
    // Also reached when neither reading yields a text. A null placeholder gives an empty string,
    // which is how the fault code is handled.
    return missing != nullptr ? Tr(missing) : std::wstring();
}

} // namespace

TernErrorInfo::TernErrorInfo(int32_t code, const std::wstring& text) : mText(text), mCode(code) {}
TernErrorInfo::TernErrorInfo(const TernErrorInfo& other) = default;
TernErrorInfo::~TernErrorInfo() = default;

TernErrorManager& TernErrorManager::Instance()
{
    // The language makes this initialisation thread-safe, so the first report may come from any
    // thread.
    static TernErrorManager instance;
    return instance;
}

TernErrorManager::~TernErrorManager() = default;

void TernErrorManager::SetReportMode(ReportMode mode)
{
    gReportMode = mode;
}

TernErrorManager::ReportMode TernErrorManager::GetReportMode()
{
    return gReportMode;
}

void TernErrorManager::SetPresenter(TernErrorPresenter* presenter)
{
    gPresenter = presenter;
}

TernErrorPresenter* TernErrorManager::GetPresenter()
{
    return gPresenter;
}

// Code 2 with the detail "a.indd" gives "File does not exist.", a line feed and "a.indd"; with an
// empty detail no line feed is added. A code outside the table, such as 0 or 69, gives the detail
// alone.
std::wstring TernErrorManager::GetErrorText(int code, const std::wstring& detail) const
{
    std::wstring text;
    if (code >= 1 && code < kErrorMessageCount) {
        // Codes without a text of their own have nothing to translate.
        if (*kErrorMessages[code] != L'\0')
            text = Tr(kErrorMessages[code]);
        if (!detail.empty())
            text += L'\n';
    }
    text += detail;
    return text;
}

void TernErrorManager::ShowError(int code, const std::wstring& detail,
                                 const std::vector<TernErrorInfo>& infos)
{
    const std::wstring text = GetErrorText(code, detail);
    // Read once into a local, so that the pointer tested for null is the one called, even if
    // SetPresenter runs in between.
    TernErrorPresenter* presenter = gPresenter;
    // The order of the operands matters: Present runs only in Dialog mode and with a presenter
    // installed. Its false result falls through to the log, so the report is not lost.
    if (gReportMode == ReportMode::Dialog && presenter != nullptr && presenter->Present(code, text, infos))
        return;
    // The log record holds the same text as the dialog but not the numeric code. Each server
    // information follows after a blank line.
    std::wstring record = Tr(L"Error: ") + text;
    for (const TernErrorInfo& info : infos)
        record += L"\n\n" + info.GetText();
    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << record;
}

void TernErrorManager::SetMessageSink(TernMessageSink sink)
{
    gMessageSink = sink;
}

TernMessageSink TernErrorManager::GetMessageSink()
{
    return gMessageSink;
}

void TernErrorManager::ShowWarning(const std::wstring& title, const std::wstring& text)
{
    ShowMessage(TernMessageKind::Warning, title, text, nullptr);
}

void TernErrorManager::ShowWarning(const std::wstring& title, const std::wstring& text, const std::wstring& detail)
{
    // The address of the caller's string is enough because ShowMessage finishes with it before
    // returning.
    ShowMessage(TernMessageKind::Warning, title, text, &detail);
}

void TernErrorManager::ShowNotice(const std::wstring& title, const std::wstring& text)
{
    ShowMessage(TernMessageKind::Information, title, text, nullptr);
}

void TernErrorManager::ShowMessage(TernMessageKind kind, const std::wstring& title, const std::wstring& text,
                                   const std::wstring* detail)
{
    // One read for both the test and the call, as with the presenter in ShowError.
    const TernMessageSink sink = gMessageSink;
    if (sink != nullptr && sink(kind, title, text, detail))
        return;
    // Title and text are written as the caller gave them, without translation. An empty detail,
    // which the box would still show, adds nothing to the record.
    std::wstring record = title + L": " + text;
    if (detail != nullptr && !detail->empty())
        record += L"\n\n" + *detail;
    BOOST_LOG_SEV(ternlog::ternlogger::get(), kind == TernMessageKind::Warning ? ternlog::warning : ternlog::info)
        << record;
}

// Returns nothing only for a usable context whose error is 0. A null or uninitialised one still
// produces a text, so that a failure before the call was set up is reported too.
std::optional<std::wstring> TernErrorManager::GetSoapFaultText(const TernSoapFault* fault,
                                                               const std::wstring& additionalInformation)
{
    std::wstring text;
    if (fault == nullptr ||
        (fault->state != TernSoapFault::kInitialised && fault->state != TernSoapFault::kCopied)) {
        text = Tr(L"Error: soap structure not initialized.");
    } else {
        // Leaves before the additional information is appended, so that information alone never
        // causes a report.
        if (fault->error == 0)
            return std::nullopt;
        OvUTF8Conv conv(kOvEncodingWindows1252);
        const std::wstring code = FaultPart(conv, fault->code, nullptr);
        // Outside SOAP 1.2 a subcode is dropped even if one is present, and the placeholder shows
        // instead.
        const std::wstring subcode =
            FaultPart(conv, fault->version == 2 ? fault->subcode : std::nullopt, L"no subcode");
        const std::wstring reason = FaultPart(conv, fault->reason, L"[no reason]");
        const std::wstring detail = FaultPart(conv, fault->detail, L"[no detail]");

        std::wstring prefix;
        int number;
        // With a known version the line starts "SOAP 1.2 fault: "; with version 0 the error number
        // takes its place, so error 28 starts "Error 28 fault: " when the prefix is untranslated.
        if (fault->version != 0) {
            prefix = L"SOAP 1.";
            number = fault->version;
        } else {
            prefix = Tr(L"Error ");
            number = fault->error;
        }
        // A fixed layout: none of these parts is ever used as a format.
        text = prefix + std::to_wstring(number) + L" fault: " + code + L" [" + subcode + L"]\n\"" +
               reason + L"\"\nDetail: " + detail + L"\n";
    }
    if (!additionalInformation.empty())
        text += Tr(L"Additional Information: \n") + additionalInformation;
    return text;
}

void TernErrorManager::ShowSoapFault(const TernSoapFault* fault,
                                     const std::wstring& additionalInformation)
{
    // ShowError puts the text of the connection error and a line feed before this one. An empty
    // optional means there is no fault, and nothing is shown or logged.
    if (auto text = GetSoapFaultText(fault, additionalInformation))
        ShowError(kSCErrorSoapConnection, *text, {});
}

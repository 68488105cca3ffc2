#pragma once
#include "TernErrorPresenter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// English texts of the error codes 1 to 68; index 0 (and the codes without a
// text) is empty. Each text is also its message id in the catalogues.
constexpr int kErrorMessageCount = 69;
extern const wchar_t* const kErrorMessages[kErrorMessageCount];

// One further line of information that the server attached to a response.
class TernErrorInfo {
public:
    TernErrorInfo(int32_t code, const std::wstring& text);
    TernErrorInfo(const TernErrorInfo& other);
    TernErrorInfo& operator=(const TernErrorInfo& other) = default;
    virtual ~TernErrorInfo();

    const std::wstring& GetText() const { return mText; }
    int32_t GetCode() const { return mCode; }

private:
    std::wstring mText;
    int32_t mCode;
};

// The parts of a SOAP context's fault that a report shows, taken from the
// context by the SOAP layer. Narrow texts are as the runtime holds them and are
// read as Windows-1252.
struct TernSoapFault {
    enum State { kNotInitialised = 0, kInitialised = 1, kCopied = 2 };
    int state = kNotInitialised;    // the context's state
    int error = 0;                  // the context's error code; 0: no fault
    int version = 0;                // SOAP version: 1 (1.1), 2 (1.2), 0 (none yet)
    std::optional<std::string> code;
    std::optional<std::string> subcode;  // read for SOAP 1.2 only
    std::optional<std::string> reason;
    std::optional<std::string> detail;
};

// The kind of a report without an error code, which its message box shows by its icon.
enum class TernMessageKind { Warning, Information };

// Shows a report without an error code as a message box: the title, text and detail
// (null: the box has no detail part) exactly as given. False when it cannot be shown.
using TernMessageSink = bool (*)(TernMessageKind kind, const std::wstring& title, const std::wstring& text,
                                 const std::wstring* detail);

// Reports errors to the user. In Dialog mode each report goes to the installed
// presenter (the UI plug-in installs the error dialog, which shows reports from
// other threads later on the message thread); the model plug-in has no user
// interface and writes each report to its log, as does Dialog mode while no
// presenter is installed or the presenter cannot show the report.
class TernErrorManager {
public:
    enum class ReportMode { Dialog, Log };

    static TernErrorManager& Instance();
    virtual ~TernErrorManager();

    // Chosen once by the plug-in at load; default Dialog.
    static void SetReportMode(ReportMode mode);
    static ReportMode GetReportMode();

    // Installs the presenter of Dialog mode; null removes it. Not owned: it must
    // stay alive while installed.
    static void SetPresenter(TernErrorPresenter* presenter);
    static TernErrorPresenter* GetPresenter();

    // The translated text of the code, a line feed and the detail; the detail
    // alone for a code without text.
    std::wstring GetErrorText(int code, const std::wstring& detail) const;

    // Callable from any thread; strings and infos are copied before it returns.
    void ShowError(int code, const std::wstring& detail, const std::vector<TernErrorInfo>& infos);

    // A failure or notice without an error code (the caller's own refusal or wording):
    // shown by the message sink with the caller's title and text exactly, not in the
    // error dialog. The report mode, which is the model plug-in's, does not apply: only
    // TernDesk reports these. Logged when no sink is installed or it cannot show it.
    // Shown on the calling thread, which waits for the box: the UI thread's, like any box.
    void ShowWarning(const std::wstring& title, const std::wstring& text);
    void ShowNotice(const std::wstring& title, const std::wstring& text);
    // With a detail part under the text (a list, a report), shown even when empty.
    void ShowWarning(const std::wstring& title, const std::wstring& text, const std::wstring& detail);

    // Installs the sink of ShowWarning and ShowNotice; null removes it. The dialog
    // library installs its message boxes in every program that links it.
    static void SetMessageSink(TernMessageSink sink);
    static TernMessageSink GetMessageSink();

    // Reports the error part of an executed server command, if it has one.
    template <class Command>
    void ShowCommandError(Command& command);

    // Reports a transport fault as code 7. A null fault stands for a missing context.
    void ShowSoapFault(const TernSoapFault* fault,
                       const std::wstring& additionalInformation = std::wstring());

    // The text ShowSoapFault reports; nothing when the context holds no fault.
    static std::optional<std::wstring> GetSoapFaultText(const TernSoapFault* fault,
                                                        const std::wstring& additionalInformation);

private:
    TernErrorManager() = default;
    void ShowMessage(TernMessageKind kind, const std::wstring& title, const std::wstring& text,
                     const std::wstring* detail);
    TernErrorManager(const TernErrorManager&) = delete;
    TernErrorManager& operator=(const TernErrorManager&) = delete;
};

template <class Command>
void TernErrorManager::ShowCommandError(Command& command)
{
    if (!command.HasError())
        return;
    std::vector<TernErrorInfo> infos;
    const int count = command.GetInfoCount();
    for (int i = 0; i < count; ++i)
        infos.emplace_back(command.GetInfoCode(i), command.GetInfoText(i));
    ShowError(command.GetErrorCode(), command.GetErrorText(), infos);
}

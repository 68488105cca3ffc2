/*
 * Turns an alert into indented UTF-8 text, writes it to standard error and answers with the button
 * chosen by the headless setting.
 */
#include "ui/StandardErrorAlerts.h"

#include "core/Utf8.h"

#include <cstdio>

namespace host {

namespace {

constexpr const char* kIndent = "       "; // under the text after "Alert: "

// `text` with its new lines continued under the indent; carriage returns dropped.
void AppendIndented(std::string& out, const std::wstring& text)
{
    for (wchar_t c : text) {
        if (c == L'\n') {
            out += '\n';
            out += kIndent;
        } else if (c != L'\r') {
            AppendUtf8(out, static_cast<char32_t>(c));
        }
    }
}

} // namespace

// The title "Save" with the message "Disk full", new line, "Retry?" gives "Alert: Save: Disk full"
// and, on the next line, seven spaces and "Retry?". An empty detail adds no line.
std::string StandardErrorAlerts::Format(const ShownAlert& alert)
{
    std::string text = "Alert: ";
    AppendIndented(text, alert.title);
    text += ": ";
    AppendIndented(text, alert.message);
    if (!alert.detail.empty()) {
        text += '\n';
        text += kIndent;
        AppendIndented(text, alert.detail);
    }
    text += '\n';
    return text;
}

int32_t StandardErrorAlerts::ShowAlert(const ShownAlert& alert)
{
    const std::string text = Format(alert);
    std::fwrite(text.data(), 1, text.size(), stderr);
    // Flushed so that the text is out before the caller goes on with the answer.
    std::fflush(stderr);
    return HeadlessButton(alert, GetHeadlessAnswer());
}

} // namespace host

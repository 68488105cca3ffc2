#include "ui/Alerts.h"

#include <atomic>
#include <cstdio>

namespace host {

namespace {

void AppendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// "Alert: " before the first line, continuation lines indented under it; one write.
class StandardErrorAlerts : public AlertBackend {
public:
    int32_t StartupModalAlert(const std::wstring& message) override
    {
        std::string text = "Alert: ";
        for (wchar_t c : message) {
            if (c == L'\n')
                text += "\n       ";
            else if (c != L'\r')
                AppendUtf8(text, static_cast<char32_t>(c));
        }
        text += '\n';
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
        return kAlertOK;
    }
};

StandardErrorAlerts gDefault;
std::atomic<AlertBackend*> gBackend{nullptr};

} // namespace

AlertBackend& GetAlertBackend()
{
    AlertBackend* backend = gBackend.load();
    return backend ? *backend : gDefault;
}

AlertBackend* SetAlertBackend(AlertBackend* backend)
{
    AlertBackend* previous = gBackend.exchange(backend);
    return previous ? previous : &gDefault;
}

int32_t StartupModalAlert(const std::wstring& message) { return GetAlertBackend().StartupModalAlert(message); }

} // namespace host

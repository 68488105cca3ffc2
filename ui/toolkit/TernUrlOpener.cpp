/*
 * Opens a web address by starting xdg-open as a child process. Open checks the text with IsWebUrl,
 * converts it to UTF-8 and passes the argument list to Spawn. Spawn calls the function installed
 * through SetSpawnFunction, or SpawnDetached when there is none.
 */
#include "TernUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"
#include "TernSignalStack.h"

extern char** environ;

namespace {

TernUrlOpener::SpawnFunction& CurrentSpawn()
{
    static TernUrlOpener::SpawnFunction spawn;
    return spawn;
}

// Only `text` is lowered, and only its ASCII letters, so `prefix` has to be given in lower case.
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

bool IsHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

}  // namespace

bool TernUrlOpener::IsWebUrl(std::wstring_view url)
{
    size_t rest = 0;
    if (StartsWithNoCase(url, L"http://"))
        rest = 7;
    else if (StartsWithNoCase(url, L"https://"))
        rest = 8;
    else
        return false;
    // The authority runs up to the first '/', '?' or '#': [user information '@'] host
    // [':' port]. The host is a name (letters, digits, "-._~", percent escapes, non-ASCII)
    // or a bracketed IPv6 address; the port is digits.
    std::wstring_view authority = url.substr(rest, url.find_first_of(L"/?#", rest) - rest);
    // The last '@' ends the user information, so "a@b@host" leaves "host".
    if (size_t at = authority.rfind(L'@'); at != std::wstring_view::npos) {
        if (authority.substr(0, at).find(L' ') != std::wstring_view::npos)
            return false;
        authority.remove_prefix(at + 1);
    }
    std::wstring_view host = authority;
    std::wstring_view port;
    if (!host.empty() && host.front() == L'[') {
        size_t close = host.find(L']');
        // A position of 1 means empty brackets, "[]".
        if (close == std::wstring_view::npos || close == 1)
            return false;
        for (wchar_t c : host.substr(1, close - 1))
            if (!IsHexDigit(c) && c != L':' && c != L'.')
                return false;
        // For "[::1]:8080" this is ":8080"; anything else after the bracket, as in "[::1]x", is
        // refused.
        port = host.substr(close + 1);
        if (!port.empty() && port.front() != L':')
            return false;
        host = host.substr(0, close + 1);
    } else {
        size_t colon = host.find(L':');
        if (colon != std::wstring_view::npos) {
            port = host.substr(colon);
            host = host.substr(0, colon);
        }
        if (host.empty())
            return false;
        for (wchar_t c : host) {
            const bool ascii = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
            // Spaces, quotes and other ASCII punctuation end here, while characters from 0xa0 up
            // pass as non-ASCII names.
            if (!ascii && c < 0xa0 && c != L'-' && c != L'.' && c != L'_' && c != L'~' && c != L'%')
                return false;
        }
    }
    // `port` still starts with its colon, so a bare "host:" has no digits to check and passes.
    if (!port.empty())
        for (wchar_t c : port.substr(1))
            if (c < L'0' || c > L'9')
                return false;
    // Runs over the whole address, since the checks above leave the path and query unread: control
    // characters are refused anywhere.
    for (wchar_t c : url)
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            return false;
    return true;
}

bool TernUrlOpener::Open(const std::wstring& url)
{
    if (!IsWebUrl(url)) {
        // The log gets the length, not the address itself.
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << "Open address: refused an address that is not http or https (" << url.size() << " characters)";
        return false;
    }
    const std::vector<std::string> argv{"xdg-open", WideToUtf8(url)};
    const bool started = Spawn(argv);
    if (!started)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Open address: xdg-open could not be started";
    return started;
}

bool TernUrlOpener::Spawn(const std::vector<std::string>& argv)
{
    const SpawnFunction& spawn = CurrentSpawn();
    return spawn ? spawn(argv) : SpawnDetached(argv);
}

TernUrlOpener::SpawnFunction TernUrlOpener::SetSpawnFunction(SpawnFunction spawn)
{
    // The previous function goes back to the caller, who can reinstall it later.
    SpawnFunction previous = std::move(CurrentSpawn());
    CurrentSpawn() = std::move(spawn);
    return previous;
}

bool TernUrlOpener::SpawnDetached(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return false;
    std::vector<char*> args;
    // The pointers borrow the strings of `argv`, which must stay unchanged until the spawn call
    // returns.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    pid_t pid = 0;
    // The address travels as one argument with no shell in between, so characters such as '&' keep
    // no special meaning. Success says that the process started, not that a page opened.
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    // The opener may run as long as the application it starts; reap it off this thread.
    TernStartThread([pid] {
        // Without this wait the ended child would stay a zombie while the program runs. A wait
        // interrupted by a signal is repeated.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

// Opens a web address in the user's default application: `xdg-open` started with
// posix_spawn and the address as its one argument, never through a shell. Only http and
// https addresses are opened; anything else is logged and dropped.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TernUrlOpener {
public:
    // Starts argv[0] (looked up in PATH) with the whole vector as its arguments; true when
    // the program was started.
    using SpawnFunction = std::function<bool(const std::vector<std::string>& argv)>;

    // True for "http://" or "https://" (scheme in any case) followed by a well-formed
    // host (a name or a bracketed IPv6 address, optional user information and numeric
    // port), with no control characters anywhere. Spaces in the path, query or fragment
    // are allowed: the address reaches the opener as one argument.
    static bool IsWebUrl(std::wstring_view url);

    // Starts `xdg-open <url>` when IsWebUrl(url); false (and a log line) when the address
    // is refused or the opener could not be started.
    [[nodiscard]] static bool Open(const std::wstring& url);

    // Replaces the function that starts the opener (tests); an empty function restores the
    // default. Returns the previous one. Main thread only.
    static SpawnFunction SetSpawnFunction(SpawnFunction spawn);

    // Starts argv through the current spawn function (the replaced one, else SpawnDetached);
    // for the other programs TernDesk starts, which tests replace the same way.
    [[nodiscard]] static bool Spawn(const std::vector<std::string>& argv);

    // The default: posix_spawnp with the environment of this process; the child is reaped
    // on a detached thread so it never lingers as a zombie.
    static bool SpawnDetached(const std::vector<std::string>& argv);
};

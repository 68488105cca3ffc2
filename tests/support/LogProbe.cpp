// Writes a fixed set of records to the log of one run, as a plug-in would.
// Usage: tern_logprobe desk|core
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"

#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    // Any other argument, or none, leaves the log owner as it was; the choice is made before the
    // logger is first fetched.
    if (argc > 1 && std::strcmp(argv[1], "core") == 0)
        ternlog::SetLogOwner(ternlog::LogOwner::Core);
    auto& log = ternlog::ternlogger::get();
    BOOST_LOG_SEV(log, ternlog::debug) << L"dropped debug";
    BOOST_LOG_SEV(log, ternlog::info) << L"Initializing Tern Plugin";
    BOOST_LOG_SEV(log, ternlog::trace) << L"dropped trace";
    BOOST_LOG_SEV(log, ternlog::warning) << L"Configuraci\u00F3n guardada \U0001F600";
    // 0xD800 is a high surrogate with no low one after it, so this text has no valid UTF-8 form.
    const wchar_t lone[] = {static_cast<wchar_t>(0xD800), L'x', 0};
    OvUTF8Conv failing(lone, 0);
    // Joined at once, so this record comes before the ones below.
    std::thread([] {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << L"from another thread";
    }).join();
    BOOST_LOG_SEV(log, ternlog::error) << L"ends with a line feed\n";
    BOOST_LOG_SEV(log, static_cast<ternlog::severity_level>(9)) << L"odd severity";
    // Exits with 0 only if the conversion above yielded no narrow text.
    return failing.GetNarrow() == nullptr ? 0 : 1;
}

/*
 * Keeps the client's settings in a property tree of sections and keys, backed by an INI file in
 * the profile folder. The first Instance call builds the one shared object, whose constructor
 * loads the file or takes over an older preferences file, replaces unreadable values, fills in
 * missing keys and saves the result. After that the getters parse the tree's text anew on each
 * call and fall back to their own defaults, while the setters check their input, change the tree
 * and write the whole file again.
 */
#include "TernClientConfig.h"

#include "OvFile.h"
#include "OvIniFile.h"
#include "OvPathConv.h"
#include "TernLog/TernLog.h"
#include "TernMachineConfig.h"

#include <boost/filesystem/operations.hpp>
#include <boost/thread/once.hpp>

#include <charconv>
#include <memory>
#include <optional>

namespace pt = boost::property_tree;

namespace {

const wchar_t kDefaultHost[] = L"localhost";
const wchar_t kDefaultEngineAccount[] = L"rotor42";

std::unique_ptr<TernClientConfig> gInstance;
boost::once_flag gOnce = BOOST_ONCE_INIT;

// Sections and keys are addressed as (section, key) so that names holding a dot
// (a user name, an extension) stay one section.
std::optional<std::wstring> Find(const pt::wptree& tree, const std::wstring& section, const std::wstring& key)
{
    auto s = tree.find(section);
    if (s == tree.not_found())
        return std::nullopt;
    auto k = s->second.find(key);
    if (k == s->second.not_found())
        return std::nullopt;
    // A key that is present but blank gives an empty string, not nullopt, so callers can tell it
    // from a missing key.
    return k->second.data();
}

void Put(pt::wptree& tree, const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    auto s = tree.find(section);
    // A new section or key is added at the end and an existing one is changed in place, so the
    // order of the tree is kept.
    pt::wptree& sec = s == tree.not_found() ? tree.push_back({section, pt::wptree()})->second : s->second;
    auto k = sec.find(key);
    if (k == sec.not_found())
        sec.push_back({key, pt::wptree(value)});
    else
        k->second.data() = value;
}

// The default stands in for a missing key only: a Host key left blank reads as an empty text, not
// as localhost.
std::wstring Text(const pt::wptree& tree, const std::wstring& section, const std::wstring& key,
                  const std::wstring& def)
{
    return Find(tree, section, key).value_or(def);
}

// Decimal, with an optional sign, within 32 bits.
std::optional<int> ParseInt(const std::wstring& text)
{
    if (text.empty())
        return std::nullopt;
    std::string digits;
    for (wchar_t c : text) {
        // The cast below keeps only the low byte, so U+0131 would turn into 0x31, the digit 1.
        // Refusing non-ASCII text first prevents that.
        if (c > 0x7f)
            return std::nullopt;
        digits += static_cast<char>(c);
    }
    const char* first = digits.data();
    const char* last = first + digits.size();
    // from_chars accepts a minus but no plus, so one leading plus is skipped: "+5" reads as 5. In
    // "+-5" and a lone "+" it stays in place, and the parse fails.
    if (*first == '+' && digits.size() > 1 && first[1] != '-')
        ++first;
    int value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be used up, so "12ab" and "12 " are refused. So is 2147483648, which
    // from_chars reports as out of range.
    if (ec != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::optional<int> ParsePort(const std::wstring& text)
{
    auto value = ParseInt(text);
    if (!value || *value < 0 || *value > 65535)
        return std::nullopt;
    return value;
}

// The match is exact and case-sensitive: "True" or "yes" gives nullopt, and the caller's default
// applies.
std::optional<bool> ParseBool(const std::wstring& text)
{
    if (text == L"true" || text == L"1")
        return true;
    if (text == L"false" || text == L"0")
        return false;
    return std::nullopt;
}

// A number as ParseInt reads it; anything else (an empty value too) is the default.
int Int(const pt::wptree& tree, const std::wstring& section, const std::wstring& key, int def)
{
    auto v = Find(tree, section, key);
    return v ? ParseInt(*v).value_or(def) : def;
}

// A number of seconds, 1 or more.
std::optional<int> ParseSeconds(const std::wstring& text)
{
    auto value = ParseInt(text);
    if (!value || *value < 1)
        return std::nullopt;
    return value;
}

// A port, 0 to 65535; anything else is the default.
int Port(const pt::wptree& tree, const std::wstring& section, const std::wstring& key, int def)
{
    auto v = Find(tree, section, key);
    return v ? ParsePort(*v).value_or(def) : def;
}

// The numeric and yes/no keys that loading writes back. A value of the file that
// does not read as its kind is logged once and replaced by the default.
enum class Kind { Number, Port, Flag, Seconds };
// The kind picks the parser that judges the value. The default is stored as text in the tree, so
// it must itself be readable as that kind.
struct CheckedKey {
    const wchar_t* section;
    const wchar_t* key;
    Kind kind;
    const wchar_t* defaultValue;
};
// These defaults are repeated in the getters and in Load, for example 10350 in GetPort. Change
// them together: an invalid value takes the default from here, a missing key the one from the
// getter.
const CheckedKey kCheckedKeys[] = {
    {L"HOST", L"Port", Kind::Port, L"10350"},
    {L"HOST", L"LocalPort1", Kind::Port, L"10357"},
    {L"HOST", L"LocalPort2", Kind::Port, L"10358"},
    {L"HOST", L"EditorPort", Kind::Port, L"10361"},
    {L"HOST", L"LoginTimeout", Kind::Seconds, L"30"},
    {L"TernENGINE", L"Port", Kind::Port, L"10362"},
    {L"TernENGINE", L"EngineMode", Kind::Flag, L"false"},
    {L"SETTINGS", L"ShowButton", Kind::Flag, L"false"},
    {L"DEMO", L"id", Kind::Number, L"1"},
};

void ReplaceInvalidValues(pt::wptree& tree, const std::wstring& file)
{
    for (const CheckedKey& checked : kCheckedKeys) {
        auto s = tree.find(checked.section);
        // A missing section or key is not an error and is not logged; Load adds it with its
        // default afterwards.
        if (s == tree.not_found())
            continue;
        auto k = s->second.find(checked.key);
        if (k == s->second.not_found())
            continue;
        const std::wstring value = k->second.data();
        const bool valid = checked.kind == Kind::Port      ? ParsePort(value).has_value()
                           : checked.kind == Kind::Number  ? ParseInt(value).has_value()
                           : checked.kind == Kind::Seconds ? ParseSeconds(value).has_value()
                                                           : ParseBool(value).has_value();
        if (valid)
            continue;
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning)
            << L"Client configuration " << file << L": " << checked.section << L"." << checked.key << L" = \""
            << value << L"\" is not valid"
            << (checked.kind == Kind::Port      ? L" (a port is 0 to 65535)"
                : checked.kind == Kind::Seconds ? L" (seconds, 1 or more)"
                                                : L"")
            << L"; the default is used";
        // Load saves the tree after this, so the next start reads a valid value and does not
        // repeat the warning.
        k->second.data() = checked.defaultValue;
    }
}

// "true", "false", "1" or "0"; anything else is the default.
bool Bool(const pt::wptree& tree, const std::wstring& section, const std::wstring& key, bool def)
{
    auto v = Find(tree, section, key);
    return v ? ParseBool(*v).value_or(def) : def;
}

std::wstring BoolText(bool b)
{
    return b ? L"true" : L"false";
}

// A name or value that would break the INI line it is written on.
bool Storable(const std::wstring& text)
{
    // The length is given because the set itself contains a NUL, at which the constructor would
    // otherwise stop.
    return text.find_first_of(std::wstring(L"\r\n\0", 3)) == std::wstring::npos;
}

// A section name is written between brackets, so a closing bracket inside it would end the header
// early.
bool StorableSection(const std::wstring& section)
{
    return !section.empty() && Storable(section) && section.find(L']') == std::wstring::npos;
}

std::wstring MachineUid()
{
    return TernMachineConfig::Instance().GetUid();
}

} // namespace

TernClientConfig& TernClientConfig::Instance()
{
    // Threads that arrive during the first call wait until the constructor, Load included, has
    // finished. If it throws, the flag stays unset and the next call tries again.
    boost::call_once(gOnce, [] { gInstance = std::make_unique<TernClientConfig>(); });
    return *gInstance;
}

TernClientConfig::TernClientConfig()
    : mPath(OvPathToWide(OvProfilePath(L"TernClient.cfg")))
{
    Load();
}

TernClientConfig::~TernClientConfig() = default;

void TernClientConfig::Load()
{
    namespace fs = boost::filesystem;
    const fs::path file = OvWideToPath(mPath);
    const fs::path legacy = OvProfilePath(L"Folio_Works_Client Preferences");
    // The old preferences are taken over only while no new file exists. With both present the old
    // file is left alone, and with neither the tree starts empty and gets the defaults below.
    if (fs::exists(legacy) && !fs::exists(file))
        MigrateLegacy(OvPathToWide(legacy));
    else if (fs::exists(file))
        OvReadIniFile(file, mTree);
    // This must come before the Put calls below. The getters replace a bad value silently, so its
    // text would be overwritten before it could be logged.
    ReplaceInvalidValues(mTree, mPath);

    // Each value is read through its default and written back, which adds missing keys and gives
    // present ones a uniform form: a port "+10350" becomes "10350", a flag "1" becomes "true".
    Put(mTree, L"HOST", L"Host", GetHost());
    Put(mTree, L"HOST", L"Port", std::to_wstring(GetPort()));
    Put(mTree, L"HOST", L"LocalPort1", std::to_wstring(GetLocalPort1()));
    Put(mTree, L"HOST", L"LocalPort2", std::to_wstring(GetLocalPort2()));
    Put(mTree, L"HOST", L"EditorPort", std::to_wstring(Port(mTree, L"HOST", L"EditorPort", 10361)));
    Put(mTree, L"HOST", L"LoginTimeout", std::to_wstring(GetLoginTimeout()));
    Put(mTree, L"DOWNLOAD", L"localpath", GetLocalPath());
    Put(mTree, L"DOWNLOAD", L"path", GetDownloadPath());
    Put(mTree, L"TernENGINE", L"EngineMode", BoolText(GetEngineMode()));
    Put(mTree, L"TernENGINE", L"Host", GetEngineHost());
    Put(mTree, L"TernENGINE", L"Port", std::to_wstring(GetEnginePort()));
    Put(mTree, L"TernENGINE", L"Username", GetEngineUsername());
    Put(mTree, L"TernENGINE", L"Password", GetEnginePassword());

    // Removes this section whole, whether it was read from the file or put there by MigrateLegacy.
    // The engine getters read TernENGINE instead.
    mTree.erase(L"ENGINE");

    Put(mTree, L"CRASHREPORT", L"url", GetCrashReportUrl());
    Put(mTree, L"SETTINGS", L"ShowButton", BoolText(Bool(mTree, L"SETTINGS", L"ShowButton", false)));
    Put(mTree, L"Autologin", L"Username", GetAutologinUsername());
    // Only a missing key takes the machine's uid; a password left blank in the file stays blank.
    // GetAutologinUsername treats the name the same way.
    auto password = Find(mTree, L"Autologin", L"Password");
    Put(mTree, L"Autologin", L"Password", password ? *password : MachineUid());
    Put(mTree, L"DEMO", L"id", std::to_wstring(Int(mTree, L"DEMO", L"id", 1)));

    Save();
}

void TernClientConfig::MigrateLegacy(const std::wstring& legacyPath)
{
    // The old file is read into a tree of its own, so only the keys copied below reach the new
    // one.
    pt::wptree old;
    OvReadIniFile(OvWideToPath(legacyPath), old);

    Put(mTree, L"HOST", L"Host", Text(old, L"HOST", L"Host", kDefaultHost));
    // Int checks no port range, so an old value of 70000 is copied as it is. ReplaceInvalidValues,
    // which Load runs next, then logs it and puts 10350 in its place.
    Put(mTree, L"HOST", L"Port", std::to_wstring(Int(old, L"HOST", L"Port", 10350)));
    Put(mTree, L"HOST", L"LocalPort1", std::to_wstring(Int(old, L"HOST", L"LocalPort1", 10357)));
    Put(mTree, L"HOST", L"LocalPort2", std::to_wstring(Int(old, L"HOST", L"LocalPort2", 10358)));
    Put(mTree, L"HOST", L"UpdatePort", std::to_wstring(Int(old, L"HOST", L"UpdatePort", 10361)));
    Put(mTree, L"DOWNLOAD", L"localpath", Text(old, L"DOWNLOAD", L"localpath", L""));
    Put(mTree, L"DOWNLOAD", L"path", Text(old, L"DOWNLOAD", L"path", L""));
    Put(mTree, L"ENGINE", L"ModoEngine", BoolText(Bool(old, L"ENGINE", L"ModoEngine", false)));
    Put(mTree, L"PDF", L"LastPath", Text(old, L"PDF", L"LastPath", L""));
    Put(mTree, L"PDF", L"MergePdfs", BoolText(Bool(old, L"PDF", L"MergePdfs", false)));

    // No engine setting of the old file is taken over.
    Put(mTree, L"TernENGINE", L"EngineMode", BoolText(GetEngineMode()));
    // These getters read mTree, not the old tree. Load calls this method while mTree is still
    // empty, so the defaults are written, such as localhost and port 10362.
    Put(mTree, L"TernENGINE", L"Host", GetEngineHost());
    Put(mTree, L"TernENGINE", L"Port", std::to_wstring(GetEnginePort()));
    Put(mTree, L"TernENGINE", L"Username", GetEngineUsername());
    Put(mTree, L"TernENGINE", L"Password", GetEnginePassword());
    Put(mTree, L"CRASHREPORT", L"url", GetCrashReportUrl());

    // The new file is written before the old one is deleted, so if Save throws, the old settings
    // are still on disk.
    Save();
    DeleteFileIfExists(legacyPath);
}

// Writes the whole tree, not just the changed key, so entries that no getter here reads are passed
// on as well.
void TernClientConfig::Save()
{
    OvWriteIniFile(OvWideToPath(mPath), mTree);
}

std::wstring TernClientConfig::GetHost() const { return Text(mTree, L"HOST", L"Host", kDefaultHost); }
int TernClientConfig::GetPort() const { return Port(mTree, L"HOST", L"Port", 10350); }
int TernClientConfig::GetLocalPort1() const { return Port(mTree, L"HOST", L"LocalPort1", 10357); }
int TernClientConfig::GetLocalPort2() const { return Port(mTree, L"HOST", L"LocalPort2", 10358); }

// Zero and negative numbers count as unreadable, so "0" gives 30 seconds and not an immediate or
// endless wait.
int TernClientConfig::GetLoginTimeout() const
{
    auto v = Find(mTree, L"HOST", L"LoginTimeout");
    return v ? ParseSeconds(*v).value_or(30) : 30;
}
// ParseSeconds is used here only for its lower limit of 1. The key is neither in kCheckedKeys nor
// written back by Load, so a value of "0" gives 128 without a log record and stays in the file as
// it is.
int TernClientConfig::GetRequestBudgetMB() const
{
    auto v = Find(mTree, L"HOST", L"RequestBudgetMB");
    return v ? ParseSeconds(*v).value_or(128) : 128; // a whole number, 1 or more
}
std::wstring TernClientConfig::GetLocalPath() const { return Text(mTree, L"DOWNLOAD", L"localpath", L""); }
std::wstring TernClientConfig::GetDownloadPath() const { return Text(mTree, L"DOWNLOAD", L"path", L""); }
bool TernClientConfig::GetEngineMode() const { return Bool(mTree, L"TernENGINE", L"EngineMode", false); }
std::wstring TernClientConfig::GetEngineHost() const { return Text(mTree, L"TernENGINE", L"Host", L"localhost"); }
int TernClientConfig::GetEnginePort() const { return Port(mTree, L"TernENGINE", L"Port", 10362); }

std::wstring TernClientConfig::GetEngineUsername() const
{
    return Text(mTree, L"TernENGINE", L"Username", kDefaultEngineAccount);
}

std::wstring TernClientConfig::GetEnginePassword() const
{
    return Text(mTree, L"TernENGINE", L"Password", kDefaultEngineAccount);
}

std::wstring TernClientConfig::GetCrashReportUrl() const { return Text(mTree, L"CRASHREPORT", L"url", L""); }

// Load stores this result under the same key, so from then on the name comes from the tree, even
// if it is blank.
std::wstring TernClientConfig::GetAutologinUsername() const
{
    auto v = Find(mTree, L"Autologin", L"Username");
    return v ? *v : MachineUid();
}

// Load does not add the IMPORT keys, so without them in the file these two getters give false and
// an empty path.
bool TernClientConfig::GetReimportImages() const { return Bool(mTree, L"IMPORT", L"reimportimages", false); }
std::wstring TernClientConfig::GetReimportPath() const { return Text(mTree, L"IMPORT", L"reimportpath", L""); }

std::wstring TernClientConfig::GetDefaultApp(const std::wstring& extension) const
{
    return Text(mTree, extension, L"DefaultApp", L"");
}

void TernClientConfig::SetDefaultApp(const std::wstring& extension, const std::wstring& application)
{
    // Both texts are checked before the tree is touched, so a refused call leaves tree and file as
    // they were. The extension has the stricter check because it becomes a section name.
    if (!StorableSection(extension) || !Storable(application)) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error)
            << L"Default application not saved: line break or bracket in the extension or the application";
        return;
    }
    Put(mTree, extension, L"DefaultApp", application);
    Save();
}

std::wstring TernClientConfig::GetLastDirForEditFile() const
{
    return Text(mTree, L"ImportMainComp", L"LastDirForEditFile", L"");
}

void TernClientConfig::SetLastDirForEditFile(const std::wstring& folder)
{
    // The folder is written as a value, not as a section name, so brackets are allowed:
    // "/data/[old]" is stored.
    if (!Storable(folder)) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error)
            << L"Last folder not saved: line break in the folder name";
        return;
    }
    Put(mTree, L"ImportMainComp", L"LastDirForEditFile", folder);
    Save();
}

int TernClientConfig::GetMsgChoiceReassign(const std::wstring& name) const
{
    // Each name has a section of its own. A missing or unreadable number gives 2, but the range is
    // not checked, so a stored 7 is returned as 7.
    return Int(mTree, L"MSGCHOICE_" + name, L"reasign", 2);
}

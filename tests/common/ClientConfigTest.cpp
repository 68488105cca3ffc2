/*
 * Runs the client configuration against real files in a temporary home folder and compares the
 * saved file byte for byte with the expected text. A typical test writes a file, constructs
 * TernClientConfig, which loads, repairs and saves it, and then checks the getters, the file and
 * sometimes the log. The order of sections and keys is therefore part of what is checked. A log
 * capture has to exist before the configuration it observes, because the replaced values are
 * reported during construction.
 */
#include "ReadAll.h"
#include "TempHome.h"
#include "TernClientConfig.h"
#include "TernMachineConfig.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <boost/locale/encoding_utf.hpp>
#include <boost/property_tree/ini_parser.hpp>

#include "TernLog/TernLog.h"

#include <boost/log/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <fstream>
#include <unistd.h>
#include <mutex>
#include <sys/stat.h>

namespace fs = boost::filesystem;

namespace {

// Binary mode keeps CR LF as written, and the temporary stream closes the file before the function
// returns.
void WriteText(const fs::path& p, const std::string& text)
{
    std::ofstream(p.string(), std::ios::binary) << text;
}

// The identifier is a wide string, while the file is compared as UTF-8 bytes.
std::string Uid()
{
    return boost::locale::conv::utf_to_utf<char>(TernMachineConfig::Instance().GetUid());
}

// Returns the nine permission bits only, without the file type; a failed stat is reported and
// gives 0, since the structure starts zeroed.
unsigned Mode(const fs::path& p)
{
    struct stat st {};
    EXPECT_EQ(stat(p.c_str(), &st), 0);
    return st.st_mode & 0777;
}

// The sections that end a freshly made file. The machine's identifier serves as both the autologin
// name and its password, so the text is built at run time.
std::string Tail()
{
    return "[CRASHREPORT]\nurl=\n[SETTINGS]\nShowButton=false\n[Autologin]\nUsername=" + Uid()
        + "\nPassword=" + Uid() + "\n[DEMO]\nid=1\n";
}

const char kEngineDefaults[] =
    "[TernENGINE]\nEngineMode=false\nHost=localhost\nPort=10362\nUsername=rotor42\nPassword=rotor42\n";

// Collects the messages logged while it lives.
class LogCapture {
public:
    LogCapture()
    {
        // With the logger set up beforehand, its own first-use setup cannot happen later, in the
        // middle of a capture.
        ternlog::ternlogger::get(); // sets the log up first
        boost::log::core::get()->add_sink(mFrontend);
    }
    // Without this the log core would keep its shared pointer to the sink and go on feeding it in
    // later tests.
    ~LogCapture() { boost::log::core::get()->remove_sink(mFrontend); }
    std::vector<std::wstring> Messages()
    {
        // Returns a copy taken under the lock, so the caller can read it while logging continues.
        std::lock_guard<std::mutex> lock(mBackend->mutex);
        return mBackend->messages;
    }

private:
    // The frontend already feeds records one at a time; the mutex is there for Messages(), which
    // reads the vector without going through the frontend.
    struct Backend : boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
        void consume(const boost::log::record_view& rec)
        {
            std::lock_guard<std::mutex> lock(mutex);
            // A record without a wide string message is skipped.
            if (auto msg = boost::log::extract<std::wstring>("Message", rec))
                messages.push_back(*msg);
        }
        std::mutex mutex;
        std::vector<std::wstring> messages;
    };
    // Declared before mFrontend because members are initialized in declaration order and the
    // frontend is built from this backend.
    boost::shared_ptr<Backend> mBackend = boost::make_shared<Backend>();
    boost::shared_ptr<boost::log::sinks::synchronous_sink<Backend>> mFrontend =
        boost::make_shared<boost::log::sinks::synchronous_sink<Backend>>(mBackend);
};

} // namespace

TEST(ClientConfig, FreshFileHasEveryStandardKeyOwnerOnly)
{
    terntest::TempHome home;
    const fs::path file = home.Path() / "TernClient.cfg";
    // Construction alone creates the file; no setter is called before it is compared.
    TernClientConfig config;

    EXPECT_EQ(terntest::ReadAll(file),
              "[HOST]\nHost=localhost\nPort=10350\nLocalPort1=10357\nLocalPort2=10358\nEditorPort=10361\n"
              "LoginTimeout=30\n"
              "[DOWNLOAD]\nlocalpath=\npath=\n"
                  + std::string(kEngineDefaults) + Tail());
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_EQ(config.GetPort(), 10350);
    EXPECT_EQ(config.GetLoginTimeout(), 30);
    EXPECT_EQ(config.GetEnginePassword(), L"rotor42");
    EXPECT_EQ(config.GetAutologinUsername(), TernMachineConfig::Instance().GetUid());
    EXPECT_FALSE(config.GetReimportImages());

    // Nothing but the settings files is left in the folder (no temporary file). The
    // machine file is made once per process, here only when this test is the first.
    std::vector<std::string> names;
    // Folder entries come in no fixed order, but once the machine file is left out just one name
    // is expected.
    for (const auto& e : fs::directory_iterator(home.Path()))
        if (e.path().filename() != "TernMachine.cfg")
            names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"TernClient.cfg"});
}

TEST(ClientConfig, LegacyFileIsMigratedOnce)
{
    terntest::TempHome home;
    const fs::path file = home.Path() / "TernClient.cfg";
    const fs::path legacy = home.Path() / "Folio_Works_Client Preferences";
    // Written by an older installation: CR LF line ends and a Latin-1 folder name.
    WriteText(legacy, "[HOST]\r\nHost=news.example\r\nPort=12000\r\nUpdatePort=9000\r\n"
                      "[DOWNLOAD]\r\nlocalpath=/datos/a\xF1o\r\n"
                      "[ENGINE]\r\nModoEngine=1\r\n"
                      "[TernENGINE]\r\nEngineMode=true\r\nPassword=old\r\n"
                      "[PDF]\r\nMergePdfs=1\r\n");

    TernClientConfig config;
    // Host, Port, UpdatePort and the folder carry over, with the Latin-1 byte F1 rewritten as
    // UTF-8 C3 B1 and CR LF as LF. MergePdfs=1 becomes true. The [ENGINE] section disappears, and
    // the old [TernENGINE] values give way to the defaults.
    EXPECT_EQ(terntest::ReadAll(file),
              "[HOST]\nHost=news.example\nPort=12000\nLocalPort1=10357\nLocalPort2=10358\nUpdatePort=9000\n"
              "EditorPort=10361\nLoginTimeout=30\n"
              "[DOWNLOAD]\nlocalpath=/datos/a\xC3\xB1o\npath=\n"
              "[PDF]\nLastPath=\nMergePdfs=true\n"
                  + std::string(kEngineDefaults) + Tail());
    // The old file is removed after the migration, so its values cannot be taken over a second
    // time.
    EXPECT_FALSE(fs::exists(legacy));
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_EQ(config.GetLocalPath(), L"/datos/a\u00F1o");
    EXPECT_FALSE(config.GetEngineMode());
}

TEST(ClientConfig, LegacyFileIgnoredWhenConfigExists)
{
    terntest::TempHome home;
    const fs::path legacy = home.Path() / "Folio_Works_Client Preferences";
    WriteText(legacy, "[HOST]\nHost=old.example\n");
    WriteText(home.Path() / "TernClient.cfg", "[HOST]\nHost=new.example\n");

    TernClientConfig config;
    EXPECT_EQ(config.GetHost(), L"new.example");
    // The old file is neither merged nor deleted when a current one exists.
    EXPECT_EQ(terntest::ReadAll(legacy), "[HOST]\nHost=old.example\n");
}

TEST(ClientConfig, BadValuesBecomeDefaultsUnknownEntriesStay)
{
    terntest::TempHome home;
    const fs::path file = home.Path() / "TernClient.cfg";
    WriteText(file, "top=1\n"
                    "[Custom]\nalpha=one\n"
                    "[HOST]\nExtra=kept\nPort=abc\nLocalPort1=99999999999\nLocalPort2=+10400\nHost=srv\n"
                    "[ENGINE]\nModoEngine=true\n"
                    "[TernENGINE]\nEngineMode=1\nPort=12.5\nPassword=s3cret\n"
                    "[DEMO]\nid=-3\n"
                    "[MSGCHOICE_j.smith]\nreasign=0\n");

    // Created first, since the messages come from the constructor on the next line.
    LogCapture log;
    TernClientConfig config;
    // Each value replaced by its default is named once.
    const std::vector<std::wstring> messages = log.Messages();
    // Just the three unusable numbers are reported. Missing keys, "+10400" and EngineMode=1 are
    // handled without a message.
    ASSERT_EQ(messages.size(), 3u);
    for (const wchar_t* key : {L"HOST.Port = \"abc\"", L"HOST.LocalPort1 = \"99999999999\"",
                               L"TernENGINE.Port = \"12.5\""})
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [&](const std::wstring& m) { return m.find(key) != std::wstring::npos; }),
                  1)
            << key;
    EXPECT_EQ(config.GetPort(), 10350);
    EXPECT_EQ(config.GetLocalPort1(), 10357);
    // A leading plus sign is accepted as a number and saved without it.
    EXPECT_EQ(config.GetLocalPort2(), 10400);
    EXPECT_TRUE(config.GetEngineMode());
    EXPECT_EQ(config.GetEnginePort(), 10362);
    EXPECT_EQ(config.GetEnginePassword(), L"s3cret");
    EXPECT_EQ(config.GetMsgChoiceReassign(L"j.smith"), 0);
    // Keys already present keep their place, missing ones are added at the end of their section,
    // and missing sections at the end of the file. That is why EditorPort follows Host=srv and
    // [DOWNLOAD] comes after the user's own sections.
    EXPECT_EQ(terntest::ReadAll(file),
              "top=1\n"
              "[Custom]\nalpha=one\n"
              "[HOST]\nExtra=kept\nPort=10350\nLocalPort1=10357\nLocalPort2=10400\nHost=srv\nEditorPort=10361\n"
              "LoginTimeout=30\n"
              "[TernENGINE]\nEngineMode=true\nPort=10362\nPassword=s3cret\nHost=localhost\nUsername=rotor42\n"
              "[DEMO]\nid=-3\n"
              "[MSGCHOICE_j.smith]\nreasign=0\n"
              "[DOWNLOAD]\nlocalpath=\npath=\n"
              "[CRASHREPORT]\nurl=\n[SETTINGS]\nShowButton=false\n[Autologin]\nUsername="
                  + Uid() + "\nPassword=" + Uid() + "\n");
}

TEST(ClientConfig, SettersSaveAtOnceAndReadersAddNothing)
{
    terntest::TempHome home;
    const fs::path file = home.Path() / "TernClient.cfg";
    TernClientConfig config;
    const std::string before = terntest::ReadAll(file);

    // With nothing stored for this user the answer is 2, and asking must not create a section; the
    // file comparison below proves it.
    EXPECT_EQ(config.GetMsgChoiceReassign(L"ana"), 2);
    EXPECT_EQ(config.GetDefaultApp(L"pdf"), L"");
    EXPECT_EQ(terntest::ReadAll(file), before);

    config.SetDefaultApp(L"pdf", L"/usr/bin/evince");
    // The dot matters: property tree paths use it as a separator by default, so a plain path
    // lookup would split tar.gz into two levels instead of one section name.
    config.SetDefaultApp(L"tar.gz", L"/usr/bin/file-roller");
    config.SetLastDirForEditFile(L"/home/ana/Art\u00EDculos");
    EXPECT_EQ(terntest::ReadAll(file), before + "[pdf]\nDefaultApp=/usr/bin/evince\n[tar.gz]\nDefaultApp=/usr/bin/file-roller\n"
                                       "[ImportMainComp]\nLastDirForEditFile=/home/ana/Art\xC3\xAD""culos\n");
    EXPECT_EQ(Mode(file), 0600u);

    // Text that would break the file's lines is not stored.
    const std::string saved = terntest::ReadAll(file);
    // The line break would start a new [HOST] section when the file is read again and so change
    // the host.
    config.SetLastDirForEditFile(L"/tmp/x\n[HOST]\nHost=elsewhere");
    // Here the section name itself carries a bracket and a line break, so names need the same
    // check as values.
    config.SetDefaultApp(L"doc]\n[HOST", L"/bin/app");
    EXPECT_EQ(terntest::ReadAll(file), saved);

    // A second object has nothing but the file to read from, which proves that each setter had
    // already saved.
    TernClientConfig reread;
    EXPECT_EQ(reread.GetDefaultApp(L"pdf"), L"/usr/bin/evince");
    EXPECT_EQ(reread.GetDefaultApp(L"tar.gz"), L"/usr/bin/file-roller");
    EXPECT_EQ(reread.GetLastDirForEditFile(), L"/home/ana/Art\u00EDculos");
}

TEST(ClientConfig, MalformedFileFailsConstruction)
{
    terntest::TempHome home;
    const fs::path file = home.Path() / "TernClient.cfg";
    // A key without an equals sign, a key given twice and a section without its closing bracket.
    for (const char* text : {"[HOST]\nPort\n", "[HOST]\nPort=1\nPort=2\n", "[HOST\nPort=1\n"}) {
        SCOPED_TRACE(text);
        WriteText(file, text);
        EXPECT_THROW(TernClientConfig(), boost::property_tree::ini_parser_error);
        // Unlike a single bad value, a file that cannot be parsed is left exactly as it was and
        // not replaced by defaults.
        EXPECT_EQ(terntest::ReadAll(file), text);
    }
}

TEST(ClientConfig, UnwritableProfileFailsConstruction)
{
    terntest::TempHome home;
    // Points the home at a folder that does not exist, so there is nowhere to save; the
    // constructor has to throw and must not create the folder.
    setenv("HOME", (home.Path() / "missing").c_str(), 1);
    EXPECT_THROW(TernClientConfig(), boost::property_tree::ini_parser_error);
    EXPECT_FALSE(fs::exists(home.Path() / "missing"));
}

TEST(ClientConfig, PortsOutsideTheRangeAreRefused)
{
    struct Case {
        const char* value;
        int port;
        bool logged;
    };
    // The accepted range is 0 to 65535, both ends included, so 65535 and 0 are kept without a
    // message.
    const Case cases[] = {
        {"70000", 10362, true}, {"65536", 10362, true}, {"-1", 10362, true},
        {"65535", 65535, false}, {"0", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        terntest::TempHome home;
        const fs::path file = home.Path() / "TernClient.cfg";
        WriteText(file, std::string("[TernENGINE]\nPort=") + c.value + "\n[HOST]\nLocalPort2=" + c.value + "\n");
        LogCapture log;
        TernClientConfig config;
        EXPECT_EQ(config.GetEnginePort(), c.port);
        // An expected engine port of 10362 marks the refused values; LocalPort2 then falls back to
        // its own default, 10358.
        EXPECT_EQ(config.GetLocalPort2(), c.port == 10362 ? 10358 : c.port);
        // The same bad value stands under two keys, and each of them is logged once.
        EXPECT_EQ(log.Messages().size(), c.logged ? 2u : 0u);
        if (c.logged) {
            EXPECT_NE(terntest::ReadAll(file).find("Port=10362\n"), std::string::npos);
        }
    }
}

TEST(ClientConfig, LoginTimeoutBelowOneSecondIsRefused)
{
    struct Case {
        const char* value;
        int seconds;
        bool logged;
    };
    // 1 is the smallest accepted value. "2s" is refused as a whole and not read as 2, so it gives
    // the default of 30 like the others.
    const Case cases[] = {{"0", 30, true}, {"-5", 30, true}, {"2s", 30, true}, {"1", 1, false}, {"120", 120, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        terntest::TempHome home;
        const fs::path file = home.Path() / "TernClient.cfg";
        WriteText(file, std::string("[HOST]\nLoginTimeout=") + c.value + "\n");
        LogCapture log;
        TernClientConfig config;
        EXPECT_EQ(config.GetLoginTimeout(), c.seconds);
        EXPECT_EQ(log.Messages().size(), c.logged ? 1u : 0u);
        // The value in use is also the one saved, whether it was kept or replaced.
        EXPECT_NE(terntest::ReadAll(file).find("LoginTimeout=" + std::to_string(c.seconds) + "\n"), std::string::npos);
    }
}

// A folder (or anything unreadable) in place of a configuration file is the
// same error as a malformed file, never another exception.
TEST(ClientConfig, FolderInPlaceOfAFileFailsConstruction)
{
    for (const char* name : {"TernClient.cfg", "TernMachine.cfg"}) {
        SCOPED_TRACE(name);
        terntest::TempHome home;
        // The folder takes the exact name of the configuration file, so the name exists but cannot
        // be read as a file.
        fs::create_directory(home.Path() / name);
        if (std::string(name) == "TernClient.cfg")
            EXPECT_THROW(TernClientConfig(), boost::property_tree::ini_parser_error);
        else
            EXPECT_THROW(TernMachineConfig(), boost::property_tree::ini_parser_error);
        // The failed construction must not remove or replace what was found under that name.
        EXPECT_TRUE(fs::is_directory(home.Path() / name));
    }
    terntest::TempHome home;
    const fs::path file = home.Path() / "TernClient.cfg";
    WriteText(file, "[HOST]\nPort=1\n");
    ::chmod(file.c_str(), 0);
    // Removing all permission bits does not stop root, so the expectation applies only where the
    // file really is unreadable.
    if (::access(file.c_str(), R_OK) != 0) { // root reads it all the same
        EXPECT_THROW(TernClientConfig(), boost::property_tree::ini_parser_error);
    }
}

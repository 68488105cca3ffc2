#pragma once
#include <boost/property_tree/ptree.hpp>

#include <string>

// The per-user client settings in "TernClient.cfg" of the profile folder (INI).
// Each plug-in loads the file once, completes it with the defaults and writes it
// back; an older installation's "Folio_Works_Client Preferences" is taken over
// once, when it exists and the configuration file does not.
class TernClientConfig {
public:
    // The process-wide object, made on first use. A failed load leaves no object
    // behind; the next call tries again.
    static TernClientConfig& Instance();

    // Computes the path and loads. Throws boost::property_tree::ini_parser_error
    // when the file is malformed or cannot be read or written. A numeric or
    // yes/no value that does not read as one (a port outside 0 to 65535) is
    // logged once and written back as the default (so is a time-out below 1).
    TernClientConfig();
    virtual ~TernClientConfig();

    void Load();
    // Writes the whole tree, owner-only, replacing the file atomically.
    void Save();

    std::wstring GetHost() const;
    // Ports are 0 to 65535; the default replaces anything else.
    int GetPort() const;
    int GetLocalPort1() const;
    int GetLocalPort2() const;
    // Seconds that a login at the server may wait to connect and for each answer
    // (HOST.LoginTimeout, 1 or more; default 30).
    int GetLoginTimeout() const;
    // Megabytes that the requests being served may hold at once in each service the
    // plug-ins run (TernCore's engine, TernDesk's local service); beyond it a request
    // is refused (HOST.RequestBudgetMB, 1 or more; default 128; never written).
    int GetRequestBudgetMB() const;
    std::wstring GetLocalPath() const;
    std::wstring GetDownloadPath() const;
    bool GetEngineMode() const;
    std::wstring GetEngineHost() const;
    int GetEnginePort() const;
    std::wstring GetEngineUsername() const;
    std::wstring GetEnginePassword() const;
    std::wstring GetCrashReportUrl() const;
    std::wstring GetAutologinUsername() const;
    bool GetReimportImages() const;
    std::wstring GetReimportPath() const;

    // <extension>.DefaultApp: the application chosen for a file type.
    std::wstring GetDefaultApp(const std::wstring& extension) const;
    void SetDefaultApp(const std::wstring& extension, const std::wstring& application);
    std::wstring GetLastDirForEditFile() const;
    void SetLastDirForEditFile(const std::wstring& folder);
    // MSGCHOICE_<name>.reasign, default 2; never written.
    int GetMsgChoiceReassign(const std::wstring& name) const;

private:
    void MigrateLegacy(const std::wstring& legacyPath);

    std::wstring mPath;
    boost::property_tree::wptree mTree;
};

#pragma once
#include <boost/property_tree/ptree.hpp>

#include <string>

// The workstation's identity: a random UUID kept in "TernMachine.cfg" in the
// user's profile folder, made the first time it is needed.
class TernMachineConfig {
public:
    // The process-wide object, loaded on first use. A failed load leaves no
    // object behind; the next call tries again.
    static TernMachineConfig& Instance();

    // Loads (and, when the UID is missing or empty, creates) the file.
    // Throws boost::property_tree::ini_parser_error when it cannot be read or written.
    TernMachineConfig();
    virtual ~TernMachineConfig();

    // MACHINE.UID: 36 characters, lower-case, version 4.
    std::wstring GetUid() const;

private:
    void Load();

    std::wstring mPath;
    boost::property_tree::wptree mTree;
};

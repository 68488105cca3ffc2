#pragma once
#include <string>

// What the foundation needs of the current login: the user's name and id and
// three session preferences. The session layer installs its implementation;
// without one the neutral answers apply (empty name, zeros).
class TernLoginSource {
public:
    virtual ~TernLoginSource() = default;

    // The logged-in user's name; empty when no session is bound.
    virtual std::wstring GetUserName() const = 0;
    virtual int GetUserId() const = 0;
    // Target resolution and quality of the smaller check-in PDF.
    virtual int GetPrefInt18() const = 0;
    // Number of distinct local versions to keep (0: no limit by count).
    virtual int GetPrefInt38() const = 0;
    // Maximum age of local versions in days (0: no limit by age).
    virtual int GetPrefInt42() const = 0;
};

// Installs the process-wide source (not owned; it must outlive its installation).
// Null restores the neutral source.
void SetTernLoginSource(TernLoginSource* source);

// The installed source, or the neutral one. Safe from any thread.
const TernLoginSource& GetTernLoginSource();

// Sets the process's time zone (TZ) for a scope and gives the previous one back.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace terntest {

class ScopedTZ {
public:
    explicit ScopedTZ(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            mOld = old, mHad = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTZ()
    {
        if (mHad)
            setenv("TZ", mOld.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTZ(const ScopedTZ&) = delete;
    ScopedTZ& operator=(const ScopedTZ&) = delete;

private:
    std::string mOld;
    bool mHad = false;
};

} // namespace terntest

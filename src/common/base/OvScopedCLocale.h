#pragma once
#include <clocale>
#include <locale.h>

// Switches the calling thread to the "C" locale for the lifetime of the object.
// Only this thread is affected; the process-wide locale stays as it is.
class OvScopedCLocale {
public:
    OvScopedCLocale()
    {
        mCLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        if (mCLocale)
            mPrevious = uselocale(mCLocale);
    }
    ~OvScopedCLocale()
    {
        if (mCLocale) {
            uselocale(mPrevious);
            freelocale(mCLocale);
        }
    }
    OvScopedCLocale(const OvScopedCLocale&) = delete;
    OvScopedCLocale& operator=(const OvScopedCLocale&) = delete;

private:
    locale_t mCLocale = static_cast<locale_t>(0);
    locale_t mPrevious = static_cast<locale_t>(0);
};

// Makes the process's global C++ locale one that groups thousands with "." and writes
// "," as the decimal point, for a scope, and gives the previous one back.
#pragma once

#include <locale>
#include <string>

namespace terntest {

class ScopedGroupingLocale {
public:
    ScopedGroupingLocale()
        : mPrevious(std::locale::global(std::locale(std::locale(std::locale::classic(), new Punct), new WidePunct)))
    {
    }
    ~ScopedGroupingLocale() { std::locale::global(mPrevious); }
    ScopedGroupingLocale(const ScopedGroupingLocale&) = delete;
    ScopedGroupingLocale& operator=(const ScopedGroupingLocale&) = delete;

private:
    struct Punct : std::numpunct<char> {
        char do_thousands_sep() const override { return '.'; }
        char do_decimal_point() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
    };
    struct WidePunct : std::numpunct<wchar_t> {
        wchar_t do_thousands_sep() const override { return L'.'; }
        wchar_t do_decimal_point() const override { return L','; }
        std::string do_grouping() const override { return "\3"; }
    };
    std::locale mPrevious;
};

} // namespace terntest

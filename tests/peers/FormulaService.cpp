/*
 * Answers formula requests with one constant EPS and records each of them. AnswerFormula splits
 * the target at the first "?", appends the raw "mml" value to the record file and only then
 * chooses between the picture and the default 404. The value is decoded just for that choice, so
 * the record keeps the encoded text.
 */
#include "FormulaService.h"

#include <boost/filesystem.hpp>

#include <cctype>
#include <fstream>

namespace ternpeers {

namespace {

const char kFormulaEps[] = "%!PS-Adobe-3.0 EPSF-3.0\n"
                           "%%BoundingBox: 0 0 250 60\n"
                           "%%HiResBoundingBox: 0 0 250 60\n"
                           "%%EndComments\n"
                           "0 setgray 0 0 250 60 rectfill\n"
                           "showpage\n"
                           "%%EOF\n";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The raw value of `name` in the query `query` ("a=1&b=2"); false when absent.
bool QueryValue(const std::string &query, const std::string &name, std::string &value)
{
    size_t at = 0;
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(at, end - at);
        // The "=" is part of the match, so "mml" alone or "mmlx=1" does not count as "mml"; the
        // first match wins.
        if (pair.compare(0, name.size() + 1, name + "=") == 0) {
            value = pair.substr(name.size() + 1);
            return true;
        }
        at = end + 1;
    }
    return false;
}

} // namespace

std::string PercentDecode(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // Reached only with two hex digits after the "%": "%3C" gives 3 * 16 + 12 = 60, "<",
            // while a final "%3" is copied unchanged.
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

FormulaAnswer AnswerFormula(const std::string &target, const std::string &recordFolder, std::mutex &fileMutex)
{
    FormulaAnswer answer;
    const size_t mark = target.find('?');
    const std::string path = target.substr(0, mark);
    const std::string query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
    if (path != "/formula")
        return answer;
    std::string raw;
    const bool hasValue = QueryValue(query, "mml", raw);
    {
        // The temporary stream is closed at the end of its statement, still under the lock, so
        // lines of concurrent requests cannot mix. A request without "mml" leaves an empty line.
        std::lock_guard<std::mutex> lock(fileMutex);
        std::ofstream((boost::filesystem::path(recordFolder) / "formulas.txt").string(), std::ios::app) << raw << '\n';
    }
    if (!hasValue || PercentDecode(raw).find("<merror") != std::string::npos)
        return answer;
    answer.status = 200;
    answer.contentType = "application/postscript";
    answer.body = kFormulaEps;
    return answer;
}

} // namespace ternpeers

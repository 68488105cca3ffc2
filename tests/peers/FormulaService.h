#pragma once
#include <mutex>
#include <string>

namespace ternpeers {

// The formula-rendering service the stand-in serves as GET /formula?mml=<MathML>: any
// formula renders as one fixed EPS (a black box, bounding box 0 0 250 60); MathML that
// holds "<merror" once decoded gets 404, and so does any other path.
struct FormulaAnswer
{
    int status = 404;
    std::string contentType;
    std::string body;
};

// `target` is the request's path with its query. Each request's "mml" value, as it
// arrived (still percent-encoded), is appended as a line to `recordFolder`/formulas.txt
// under `fileMutex`.
FormulaAnswer AnswerFormula(const std::string &target, const std::string &recordFolder, std::mutex &fileMutex);

// `text` with "%XX" sequences decoded and "+" read as a space; a broken sequence stays.
std::string PercentDecode(const std::string &text);

} // namespace ternpeers

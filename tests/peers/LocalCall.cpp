/*
 * Turns command-line options into one call of the local service and the answer into printable
 * lines. RunLocalCall drives it: Parse checks the options against the table in Options, creates
 * the request object for the kind and lets Fill set its fields; Run sends it and passes the answer
 * to FormatLocalResponse. Two kinds are separate service operations without a request object, so
 * Run handles them by name. The dynamic type of a request or response decides which fields are
 * filled or printed. Run relies on what a successful Parse left in the object.
 */
#include "LocalCall.h"
#include "OvUTF8Conv.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>

// Fill calls this with a null context to size the "--book" entries and then dereferences each of
// the `n` pointers, so the array has to hold live objects after the call.
void TernSoapResizeInfoBookInDesign(struct soap *ctx, int &count, mlx__InfoBookInDesign **&items, int n);

namespace ternpeers {

namespace {

// The whole text has to be one decimal int: from_chars takes a leading "-" but no "+" or space,
// reports a value out of range through `ec`, and leaves `ptr` short of the end for text such as
// "12x". Each of these gives nullopt, so a partly read number is not passed on.
std::optional<int> ParseInt(const std::string &text)
{
    int value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

// Empty parts are kept, and there is always at least one part: "1::2" gives "1", "" and "2", and
// an empty text gives one empty part. Callers rely on this to count fields and to refuse empty
// ones.
std::vector<std::string> Split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// "11,12" -> {11, 12}; an empty text is an empty list.
std::optional<std::vector<int>> ParseInts(const std::string &text)
{
    std::vector<int> values;
    if (text.empty())
        return values;
    // One bad part refuses the whole list, and so does an empty one: "11," splits into "11" and
    // "", and "" is not a number.
    for (const std::string &part : Split(text, ',')) {
        auto value = ParseInt(part);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

// An unmanaged message's integer array is malloc'ed; the message frees it.
void SetInts(int *&items, int &count, const std::vector<int> &values)
{
    // The pointer and the count are reset before the allocation, so that a throw leaves the
    // message with a valid empty array and not with a freed pointer. An empty list stays null with
    // count 0.
    std::free(items);
    items = nullptr;
    count = 0;
    if (values.empty())
        return;
    items = static_cast<int *>(std::malloc(values.size() * sizeof(int)));
    if (!items)
        throw std::bad_alloc();
    std::memcpy(items, values.data(), values.size() * sizeof(int));
    count = static_cast<int>(values.size());
}

struct Option
{
    bool takesValue;
    std::set<std::string> kinds; // the kinds that carry the field
    // When false, a second occurrence is an error; when true, each occurrence becomes one entry of
    // the request's array.
    bool repeatable = false;
};

// Parse uses this table to check an option's name, value and kind, while Fill reads the values by
// name. A new field needs both: an entry here without a reader in Fill is accepted and then
// silently ignored. "--call" and "--local-port" are absent because Parse handles them itself.
const std::map<std::string, Option> &Options()
{
    static const std::map<std::string, Option> options = {
        {"--pages", {true, {"RetirarPagina", "DepositarPagina"}}},
        {"--eis", {true, {"RetirarPagina"}}},
        {"--page", {true, {"DepositarPagina"}}},
        {"--layout", {false, {"RetirarPagina", "DepositarPagina"}}},
        {"--content", {false, {"RetirarPagina", "DepositarPagina"}}},
        {"--readonly", {false, {"RetirarPagina", "CheckoutDocStyles"}}},
        {"--all-eis", {false, {"RetirarPagina"}}},
        {"--stage", {true, {"RetirarPagina"}}},
        {"--keep", {false, {"DepositarPagina"}}},
        {"--docs", {true, {"CheckoutDocStyles"}}},
        {"--file", {true, {"BookInDesign"}}},
        {"--book", {true, {"BookInDesign"}, true}},
        {"--version", {true, {"ShowDocumentVersion"}, true}},
        {"--name", {true, {"ImportDocument"}}},
        {"--inst", {true, {"ImportDocument"}}},
        {"--objfunc", {true, {"ImportDocument"}}},
        {"--template", {false, {"ImportDocument"}}},
        {"--editor", {false, {"ImportDocument"}}},
        {"--plan", {true, {"ImportDocument"}, true}},
    };
    return options;
}

// Null tells Parse that the kind is unknown. The concrete type created here also selects the
// branch in Fill, and kinds without a branch there, such as AreYouReady, go out as constructed.
std::unique_ptr<mlx__Command_Request> NewRequest(const std::string &kind)
{
    if (kind == "AreYouReady")
        return std::make_unique<mlx__AreYouReady_Request>();
    if (kind == "BookInDesign")
        return std::make_unique<mlx__BookInDesign_Request>();
    if (kind == "CheckoutDocStyles")
        return std::make_unique<mlx__CheckoutDocStyles_Request>();
    if (kind == "ClientCloseSession")
        return std::make_unique<mlx__ClientCloseSession_Request>();
    if (kind == "DepositarPagina")
        return std::make_unique<mlx__DepositarPagina_Request>();
    if (kind == "GetInfoCurDoc")
        return std::make_unique<mlx__GetInfoCurDoc_Request>();
    if (kind == "ImportDocument")
        return std::make_unique<mlx__ImportDocument_Request>();
    if (kind == "RetirarPagina")
        return std::make_unique<mlx__RetirarPagina_Request>();
    if (kind == "ShowDocumentVersion")
        return std::make_unique<mlx__ShowDocumentVersion_Request>();
    return nullptr;
}

// Fills the request from the options given (all checked to belong to its kind).
// Returns an error text, empty when every value was well formed.
std::string Fill(mlx__Command_Request &request, const std::multimap<std::string, std::string> &given)
{
    auto has = [&](const char *name) { return given.count(name) != 0; };
    auto value = [&](const char *name) { return given.find(name)->second; };
    auto bad = [](const char *name, const std::string &text) {
        return std::string("bad value for ") + name + ": \"" + text + "\"";
    };
    // An absent option leaves the field as it was and counts as no error; a bad text is reported
    // before the field is touched.
    auto ints = [&](const char *name, int *&items, int &count) -> std::string {
        if (!has(name))
            return {};
        auto values = ParseInts(value(name));
        if (!values)
            return bad(name, value(name));
        SetInts(items, count, *values);
        return {};
    };
    auto number = [&](const char *name, int &target) -> std::string {
        if (!has(name))
            return {};
        auto parsed = ParseInt(value(name));
        if (!parsed)
            return bad(name, value(name));
        target = *parsed;
        return {};
    };
    std::string error;
    if (auto *r = dynamic_cast<mlx__RetirarPagina_Request *>(&request)) {
        r->m_SoloLectura = has("--readonly");
        r->m_CheckoutLayout = has("--layout");
        r->m_CheckoutContent = has("--content");
        r->m_AllEis = has("--all-eis");
        // All the readers in the list run, left to right, and the first error is the one kept.
        // Good values are stored even then, but Parse drops the request when an error comes back.
        for (std::string e : {ints("--pages", r->m_Paginas, r->__sizem_Paginas), ints("--eis", r->m_Eis, r->__sizem_Eis),
                              number("--stage", r->m_StageId)})
            if (error.empty())
                error = e;
    } else if (auto *d = dynamic_cast<mlx__DepositarPagina_Request *>(&request)) {
        d->m_Revision = has("--keep");
        d->m_CheckoutLayout = has("--layout");
        d->m_CheckoutContent = has("--content");
        // Set before `number` runs, which overwrites it only when a well-formed "--page" was
        // given.
        d->m_IDPag = -1;
        for (std::string e : {ints("--pages", d->m_Paginas, d->__sizem_Paginas), number("--page", d->m_IDPag)})
            if (error.empty())
                error = e;
    } else if (auto *c = dynamic_cast<mlx__CheckoutDocStyles_Request *>(&request)) {
        c->m_SoloLectura = has("--readonly");
        error = ints("--docs", c->m_Documents, c->__sizem_Documents);
    } else if (auto *b = dynamic_cast<mlx__BookInDesign_Request *>(&request)) {
        if (has("--file"))
            b->m_filename = Utf8ToWide(value("--file"));
        std::vector<std::pair<int, std::vector<int>>> entries;
        // "7:11,12" gives document 7 with pages 11 and 12. "7:" is accepted with an empty page
        // list, but "7" without a colon is refused. Entries are collected first because the
        // message's array is sized once, from their number.
        for (auto [it, end] = given.equal_range("--book"); it != end && error.empty(); ++it) {
            const auto colon = it->second.find(':');
            auto doc = ParseInt(it->second.substr(0, colon));
            auto pages = colon == std::string::npos ? std::nullopt : ParseInts(it->second.substr(colon + 1));
            if (!doc || !pages)
                error = bad("--book", it->second);
            else
                entries.emplace_back(*doc, *pages);
        }
        TernSoapResizeInfoBookInDesign(nullptr, b->__sizem_InfoBookInDesign, b->m_InfoBookInDesign,
                                       static_cast<int>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            mlx__InfoBookInDesign &entry = *b->m_InfoBookInDesign[i];
            entry.m_DocumentId = entries[i].first;
            SetInts(entry.m_Pages, entry.__sizem_Pages, entries[i].second);
        }
    } else if (auto *v = dynamic_cast<mlx__ShowDocumentVersion_Request *>(&request)) {
        struct Entry
        {
            int doc, version;
            bool local;
            std::string file;
        };
        std::vector<Entry> entries;
        for (auto [it, end] = given.equal_range("--version"); it != end && error.empty(); ++it) {
            // DOC:VER, or DOC:VER:local:FILE where FILE may itself hold colons.
            const std::vector<std::string> parts = Split(it->second, ':');
            auto doc = parts.size() >= 2 ? ParseInt(parts[0]) : std::nullopt;
            auto version = parts.size() >= 2 ? ParseInt(parts[1]) : std::nullopt;
            const bool local = parts.size() >= 4 && parts[2] == "local";
            // Accepted are exactly two parts, or four and more with "local" as the third.
            // "7:2:local" has three and is refused, while "7:2:local:" passes with an empty file
            // name.
            if (!doc || !version || (parts.size() != 2 && !local)) {
                error = bad("--version", it->second);
                break;
            }
            std::string file;
            // Takes the rest of the text rather than parts[3], which would stop at the next colon.
            // For "7:2:local:C:/a.indd" the offset is 1 + 1 + 8 = 10, the position of "C"; 8 is
            // the length of "local" and three colons.
            if (local)
                file = it->second.substr(parts[0].size() + parts[1].size() + std::strlen("::local:"));
            entries.push_back({*doc, *version, local, file});
        }
        v->ResizeInfoShowVersionDoc(static_cast<int>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            mlx__InfoShowVersionDoc &entry = *v->m_InfoShowVersionDoc[i];
            entry.m_IdDocumento = entries[i].doc;
            entry.m_VersionDocumento = entries[i].version;
            entry.m_LocalDocumento = entries[i].local;
            entry.m_filename = Utf8ToWide(entries[i].file);
        }
    } else if (auto *m = dynamic_cast<mlx__ImportDocument_Request *>(&request)) {
        if (has("--name"))
            m->m_NombreDoc = Utf8ToWide(value("--name"));
        m->m_asTemplate = has("--template");
        m->m_createTernEditorDocument = has("--editor");
        for (std::string e : {number("--inst", m->m_idInstPub), number("--objfunc", m->mIdObjFunc)})
            if (error.empty())
                error = e;
        std::vector<std::vector<int>> plan;
        for (auto [it, end] = given.equal_range("--plan"); it != end && error.empty(); ++it) {
            std::vector<int> fields;
            for (const std::string &part : Split(it->second, ':'))
                if (auto n = ParseInt(part))
                    fields.push_back(*n);
            // Parts that are not numbers were skipped above, so counting numbers alone would let
            // "1:2:3:x" through; the count of parts refuses it. "4:11:2" becomes m_NumPagDoc 4,
            // m_idPagina 11 and m_PosInsert 2.
            if (fields.size() != 3 || Split(it->second, ':').size() != 3)
                error = bad("--plan", it->second);
            else
                plan.push_back(fields);
        }
        m->ResizeInfoImportDoc(static_cast<int>(plan.size()));
        for (size_t i = 0; i < plan.size(); ++i) {
            mlx__InfoImportDoc &entry = *m->m_InfoImportDoc[i];
            entry.m_NumPagDoc = plan[i][0];
            entry.m_idPagina = plan[i][1];
            entry.m_PosInsert = plan[i][2];
        }
    }
    return error;
}

void Line(std::ostringstream &out, const char *field, const std::string &value)
{
    out << field << ' ' << value << '\n';
}

std::string FaultText(struct soap *ctx)
{
    // Zeroed, so the result is an empty string if nothing is written. A longer fault text is cut
    // to fit the 1024 bytes, terminator included.
    char text[1024] = {};
    soap_sprint_fault(ctx, text, sizeof text);
    return text;
}

} // namespace

LocalCall::LocalCall() = default;
LocalCall::~LocalCall() = default;

bool LocalCall::Parse(const std::vector<std::string> &args)
{
    mError.clear();
    mKind.clear();
    mPort = -1;
    mRequest.reset();
    std::multimap<std::string, std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &name = args[i];
        const bool ownOption = name == "--call" || name == "--local-port";
        auto option = Options().find(name);
        if (!ownOption && option == Options().end()) {
            mError = "unknown option: " + name;
            return false;
        }
        const bool takesValue = ownOption || option->second.takesValue;
        if (takesValue && i + 1 >= args.size()) {
            mError = "missing value for " + name;
            return false;
        }
        if (given.count(name) && (ownOption || !option->second.repeatable)) {
            mError = name + " given twice";
            return false;
        }
        // The next argument is taken whatever it looks like: in "--pages --keep" the value of
        // "--pages" is "--keep", which Fill then refuses as a number.
        given.emplace(name, takesValue ? args[++i] : std::string());
    }
    if (!given.count("--call")) {
        mError = "missing --call KIND";
        return false;
    }
    mKind = given.find("--call")->second;
    if (!given.count("--local-port")) {
        mError = "missing --local-port N";
        return false;
    }
    auto port = ParseInt(given.find("--local-port")->second);
    if (!port || *port <= 0 || *port > 65535) {
        mError = "bad value for --local-port: \"" + given.find("--local-port")->second + "\"";
        return false;
    }
    mPort = *port;
    const bool operation = mKind == "InicioCliente" || mKind == "LoginInDesignUserID";
    if (!operation) {
        mRequest = NewRequest(mKind);
        if (!mRequest) {
            mError = "unknown kind: " + mKind;
            return false;
        }
    }
    // Checked after the loop because "--call" may stand anywhere among the options. `at` cannot
    // throw, since each name that gets here was found in the table above. No option lists the two
    // operations among its kinds, so they refuse every request field.
    for (const auto &[name, value] : given) {
        if (name == "--call" || name == "--local-port")
            continue;
        if (!Options().at(name).kinds.count(mKind)) {
            mError = name + " is not a field of " + mKind;
            return false;
        }
    }
    if (mRequest)
        mError = Fill(*mRequest, given);
    if (!mError.empty()) {
        // A partly filled request must not stay behind where Run could send it.
        mRequest.reset();
        return false;
    }
    return true;
}

std::string FormatLocalResponse(const std::string &kind, const mlx__Command_Response &response)
{
    std::ostringstream out;
    // The error line replaces only the "ok" line; warnings, information and field lines follow in
    // both cases.
    if (response.m_Error)
        out << kind << ": m-Error " << response.m_Error->m_Codigo << ' ' << WideToUtf8(response.m_Error->m_Descripcion)
            << '\n';
    else
        out << kind << ": ok\n";
    for (int i = 0; i < response.__sizem_Warnings; ++i)
        if (const mlx__Info *info = response.m_Warnings[i])
            Line(out, "m-Warnings", std::to_string(info->m_Codigo) + ' ' + WideToUtf8(info->m_Descripcion));
    for (int i = 0; i < response.__sizem_Informacion; ++i)
        if (const mlx__Info *info = response.m_Informacion[i])
            Line(out, "m-Informacion", std::to_string(info->m_Codigo) + ' ' + WideToUtf8(info->m_Descripcion));
    auto success = [&](int value) { Line(out, "m-nSuccess", std::to_string(value)); };
    auto hwnd = [&](long long value) { Line(out, "m-Hwnd", std::to_string(value)); };
    // Kinds without a branch here, such as ImportDocument, print just the status line and the
    // notices above.
    if (auto *r = dynamic_cast<const mlx__AreYouReady_Response *>(&response)) {
        Line(out, "m-bReady", r->m_bReady ? "true" : "false");
        hwnd(r->m_Hwnd);
    } else if (auto *b = dynamic_cast<const mlx__BookInDesign_Response *>(&response)) {
        success(b->m_nSuccess);
        hwnd(b->m_Hwnd);
    } else if (auto *c = dynamic_cast<const mlx__CheckoutDocStyles_Response *>(&response)) {
        success(c->m_nSuccess);
        hwnd(c->m_Hwnd);
    } else if (auto *d = dynamic_cast<const mlx__DepositarPagina_Response *>(&response)) {
        success(d->m_nSuccess);
        hwnd(d->m_Hwnd);
    } else if (auto *g = dynamic_cast<const mlx__GetInfoCurDoc_Response *>(&response)) {
        Line(out, "m-NombreDoc", WideToUtf8(g->m_NombreDoc));
        Line(out, "m-NumPaginas", std::to_string(g->m_NumPaginas));
    } else if (auto *p = dynamic_cast<const mlx__RetirarPagina_Response *>(&response)) {
        success(p->m_nSuccess);
        hwnd(p->m_Hwnd);
    } else if (auto *l = dynamic_cast<const mlx__LoginInDesignUserID_Response *>(&response)) {
        Line(out, "mUserID", std::to_string(l->mUserID));
    }
    return out.str();
}

bool LocalCall::Run(LocalServiceCaller &caller, std::string &output) const
{
    output.clear();
    if (mKind == "InicioCliente") {
        mlx__dummy r;
        if (caller.InicioCliente(r) != SOAP_OK) {
            output = FaultText(&caller);
            return false;
        }
        output = mKind + ": ok\n";
        return true;
    }
    if (mKind == "LoginInDesignUserID") {
        mlx__LoginInDesignUserID_Response r;
        if (caller.LoginInDesignUserID(r) != SOAP_OK) {
            output = FaultText(&caller);
            return false;
        }
        output = FormatLocalResponse(mKind, r);
        return true;
    }
    if (!mRequest) {
        output = "no request";
        return false;
    }
    mlx__Response r;
    if (caller.Command(mRequest.get(), r) != SOAP_OK) {
        output = FaultText(&caller);
        return false;
    }
    // SOAP_OK means that the exchange worked, not that the envelope held a response, so the
    // pointer is checked before it is dereferenced.
    if (!r.response) {
        output = "no response in the answer";
        return false;
    }
    output = FormatLocalResponse(mKind, *r.response);
    return true;
}

// An m-Error in the answer still gives status 0: Run reports failure only for a failed SOAP call,
// a missing request or an answer without a response.
int RunLocalCall(const std::vector<std::string> &args, std::string &out, std::string &err)
{
    LocalCall call;
    if (!call.Parse(args)) {
        err = call.Error() + "\n";
        return 2;
    }
    LocalServiceCaller caller(call.Port());
    std::string output;
    const bool called = call.Run(caller, output);
    (called ? out : err) = output;
    // Frees the deserialized answer, so it comes after Run, which has already copied the text into
    // `output`.
    caller.destroy();
    return called ? 0 : 1;
}

} // namespace ternpeers

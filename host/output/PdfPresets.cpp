/*
 * Reads, edits and writes job-options text and keeps the session's list of presets built on it.
 * PsReader cuts the text into tokens, ReadDict turns a dictionary into byte ranges, and
 * PdfExportSettings keeps those ranges beside the text as read, so that Text can splice in just
 * the changed values. PresetList starts with the built-in presets and is saved with the workspace,
 * settings going out as text and being parsed again on reading. AddPreset and RemovePreset reach
 * the list through PresetCmd, while Edit changes it directly and needs a callback installed by
 * SetEditor first.
 */
#include "output/PdfPresets.h"

#include "core/SessionServices.h"
#include "core/Utf8.h"
#include "model/TextCmds.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace host {

namespace fs = std::filesystem;

namespace {

// ---- A small PostScript reader: enough to find objects and their extents.

class PsReader {
public:
    explicit PsReader(const std::string& t, size_t pos = 0) : mT(t), mPos(pos) {}
    size_t Pos() const { return mPos; }
    void SkipSpace()
    {
        while (mPos < mT.size()) {
            char c = mT[mPos];
            // A comment runs to the line end. A '%' inside a string is not seen here, because
            // Token takes strings whole.
            if (c == '%') {
                while (mPos < mT.size() && mT[mPos] != '\n' && mT[mPos] != '\r') ++mPos;
            } else if (std::isspace(static_cast<unsigned char>(c)) || c == '\0') {
                ++mPos;
            } else {
                break;
            }
        }
    }
    // The next token's text without consuming it.
    std::string Peek()
    {
        // Token also skips leading space and comments, so the saved position is the one before
        // them.
        size_t save = mPos;
        std::string t = Token();
        mPos = save;
        return t;
    }
    // Reads one token: "<<", ">>", "[", "]", "{", "}", a whole string, a name or a word.
    std::string Token()
    {
        SkipSpace();
        if (mPos >= mT.size()) return {};
        size_t start = mPos;
        char c = mT[mPos];
        // Doubled brackets are tested before the single '<', otherwise "<<" would be taken for the
        // start of a hex string.
        if ((c == '<' || c == '>') && mPos + 1 < mT.size() && mT[mPos + 1] == c) {
            mPos += 2;
        } else if (c == '[' || c == ']' || c == '{' || c == '}') {
            ++mPos;
        } else if (c == '(') {
            // The opening parenthesis itself raises depth to 1. In "(a(b)c)" depth goes 1, 2, 1,
            // 0, and the string ends at the last parenthesis, not at the first closing one.
            int depth = 0;
            for (; mPos < mT.size(); ++mPos) {
                char d = mT[mPos];
                // Steps over the escaped character as well, so "\)" does not close the string.
                if (d == '\\') { ++mPos; continue; }
                if (d == '(') ++depth;
                else if (d == ')' && --depth == 0) { ++mPos; break; }
            }
        } else if (c == '<') {
            // A hex string without its '>' takes the rest of the text.
            size_t end = mT.find('>', mPos);
            mPos = end == std::string::npos ? mT.size() : end + 1;
        } else {
            // Taking the first character whatever it is means that a token is never empty before
            // the end of the text, so loops over tokens always advance.
            ++mPos; // a leading '/' or any other first character
            while (mPos < mT.size()) {
                char d = mT[mPos];
                // strchr also matches the terminating zero of its list, so a NUL byte ends the
                // word too. In "/None>>" the name stops before ">>".
                if (std::isspace(static_cast<unsigned char>(d)) || std::strchr("()<>[]{}/%", d)) break;
                ++mPos;
            }
        }
        return mT.substr(start, mPos - start);
    }
    // Skips one object (composite ones whole); false at the end, on a closing token, or
    // when nesting goes deeper than any settings file does.
    bool SkipObject(int depth = 0)
    {
        // Each nested object is one more recursive call, so the limit also bounds stack use on
        // malformed text.
        if (depth > 64) return false;
        std::string t = Token();
        if (t.empty() || t == ">>" || t == "]" || t == "}") return false;
        // Anything but an opening token is a complete object already, since Token returns strings,
        // names and numbers whole.
        const char* close = t == "<<" ? ">>" : t == "[" ? "]" : t == "{" ? "}" : nullptr;
        if (!close) return true;
        for (;;) {
            SkipSpace();
            if (mPos >= mT.size()) return false;
            // The closing token must be checked before recursing, because SkipObject reports it as
            // a failure. "[2400 2400]" skips two numbers, then finds "]". In "[1 >>" the wrong
            // closer reaches the recursive call and fails the whole object.
            if (Peek() == close) {
                Token();
                return true;
            }
            if (!SkipObject(depth + 1)) return false;
        }
    }

private:
    // Held by reference: the string must outlive the reader and stay unchanged while it is used.
    const std::string& mT;
    size_t mPos;
};

// Top-level entries of a dictionary starting at `pos` ("<<"): key, value start, value end.
struct DictEntry {
    // The key is stored without its slash; the offsets are absolute in the text given to ReadDict,
    // not relative to the dictionary.
    std::string key;
    size_t keyStart, valueStart, valueEnd;
};
// For "<< /A 1 >>" at position 0 the entry is A with keyStart 3 and value range 6 to 7, and
// closeAt becomes 8. On false, `out` may already hold the entries read before the bad spot, so
// callers must not use it then.
bool ReadDict(const std::string& text, size_t pos, std::vector<DictEntry>& out, size_t* closeAt)
{
    PsReader r(text, pos);
    if (r.Token() != "<<") return false;
    for (;;) {
        r.SkipSpace();
        size_t keyStart = r.Pos();
        std::string key = r.Token();
        if (key == ">>") {
            if (closeAt) *closeAt = keyStart;
            return true;
        }
        // Keys must be names. The size check also catches the empty token at the end of the text,
        // which means the dictionary was not closed.
        if (key.size() < 2 || key[0] != '/') return false;
        r.SkipSpace();
        size_t vs = r.Pos();
        // Fails for a key without a value, as in "<< /A >>", because SkipObject refuses the
        // closing token.
        if (!r.SkipObject()) return false;
        out.push_back({key.substr(1), keyStart, vs, r.Pos()});
    }
}

// Takes a whole string token with its delimiters, in hex or parenthesised form. Anything else
// gives an empty string.
std::wstring DecodeString(const std::string& v)
{
    std::wstring out;
    if (v.size() >= 2 && v.front() == '<') {
        std::string hex;
        for (char c : v.substr(1, v.size() - 2))
            if (std::isxdigit(static_cast<unsigned char>(c))) hex.push_back(c);
        // A missing last digit counts as 0, as PostScript has it: "<4>" is the byte 0x40.
        if (hex.size() % 2) hex.push_back('0');
        std::vector<uint8_t> b;
        for (size_t i = 0; i < hex.size(); i += 2) b.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        // A leading FE FF marks big-endian UTF-16: "<FEFF00E9>" gives the one character U+00E9.
        // Without the mark each byte becomes one character.
        if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
            std::u16string u;
            for (size_t i = 2; i + 1 < b.size(); i += 2) u.push_back(static_cast<char16_t>(b[i] << 8 | b[i + 1]));
            return FromUTF16(u);
        }
        for (uint8_t c : b) out.push_back(c);
        return out;
    }
    if (v.size() < 2 || v.front() != '(') return out;
    // The bound leaves out the closing parenthesis, and the checks on i below keep to the same
    // limit.
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        char c = v[i];
        if (c != '\\') {
            out.push_back(static_cast<unsigned char>(c));
            continue;
        }
        if (++i >= v.size() - 1) break;
        char e = v[i];
        switch (e) {
        case 'n': out.push_back(L'\n'); break;
        case 'r': out.push_back(L'\r'); break;
        case 't': out.push_back(L'\t'); break;
        case 'b': out.push_back(L'\b'); break;
        case 'f': out.push_back(L'\f'); break;
        // A backslash before a line end joins the lines and yields no character; CR LF counts as
        // one line end.
        case '\r': if (i + 1 < v.size() - 1 && v[i + 1] == '\n') ++i; break;
        case '\n': break;
        default:
            if (e >= '0' && e <= '7') {
                int n = 0, k = 0;
                // Up to three octal digits make one character: "\101" is 1*64 + 0*8 + 1 = 65, 'A'.
                for (; k < 3 && i < v.size() - 1 && v[i] >= '0' && v[i] <= '7'; ++k, ++i) n = n * 8 + (v[i] - '0');
                // The digit loop stops one past the last digit, and the outer loop's ++i would
                // then skip a character.
                --i;
                out.push_back(static_cast<wchar_t>(n & 0xFF));
            } else {
                out.push_back(static_cast<unsigned char>(e));
            }
        }
    }
    return out;
}

// The inverse of DecodeString. Plain ASCII stays readable in parentheses with its delimiters
// escaped; one character beyond ASCII turns the whole string into marked UTF-16 hex, so U+00E9
// alone becomes "<FEFF00E9>".
std::string EncodeString(const std::wstring& s)
{
    bool ascii = true;
    for (wchar_t c : s) ascii = ascii && c < 0x80;
    if (!ascii) {
        std::u16string u = ToUTF16(s);
        std::string out = "<FEFF";
        char buf[8];
        for (char16_t c : u) {
            // One UTF-16 unit is exactly four digits; a character outside the basic plane arrives
            // as two surrogate units and gives eight.
            std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(c));
            out += buf;
        }
        return out + ">";
    }
    std::string out = "(";
    for (wchar_t c : s) {
        switch (c) {
        case L'\\': out += "\\\\"; break;
        case L'(': out += "\\("; break;
        case L')': out += "\\)"; break;
        case L'\n': out += "\\n"; break;
        case L'\r': out += "\\r"; break;
        default: out.push_back(static_cast<char>(c));
        }
    }
    return out + ")";
}

// Holds the one editor callback of the process, empty until SetEditor is called. Edit tests for
// that.
PdfPresetEditor& Editor()
{
    static PdfPresetEditor editor;
    return editor;
}

// Pointers from At and AtMutable go into the vector, so an Add, Remove or Edit can leave them
// dangling. Fetch them again after a change, and copy a preset that must last longer.
class PresetList : public CPMUnknown<IPdfExportPresetList> {
public:
    explicit PresetList(HostObject* boss) : CPMUnknown<IPdfExportPresetList>(boss), mPresets(PdfPresets::BuiltIn()) {}
    int32_t Count() const override { return static_cast<int32_t>(mPresets.size()); }
    const PdfExportPreset* At(int32_t i) const override
    {
        return i >= 0 && i < Count() ? &mPresets[static_cast<size_t>(i)] : nullptr;
    }
    PdfExportPreset* AtMutable(int32_t i) override
    {
        return i >= 0 && i < Count() ? &mPresets[static_cast<size_t>(i)] : nullptr;
    }
    int32_t IndexOf(const std::wstring& name) const override
    {
        for (int32_t i = 0; i < Count(); ++i)
            if (EqualNoCase(mPresets[static_cast<size_t>(i)].name, name)) return i;
        return -1;
    }
    int32_t Add(const PdfExportPreset& p, int32_t position) override
    {
        // Names are unique without regard to case, so adding an existing name overwrites that
        // preset where it stands and ignores `position`.
        if (int32_t old = IndexOf(p.name); old >= 0) {
            mPresets[static_cast<size_t>(old)] = p;
            return old;
        }
        // Any position outside the list means the end. With four presets both -2 and 9 become 4,
        // while 0 inserts at the front.
        if (position < 0 || position > Count()) position = Count();
        mPresets.insert(mPresets.begin() + position, p);
        return position;
    }
    bool Remove(int32_t i) override
    {
        if (!At(i)) return false;
        mPresets.erase(mPresets.begin() + i);
        return true;
    }
    int32_t Edit(int32_t i, int32_t flags) override
    {
        PdfExportPreset* p = AtMutable(i);
        if (!p || p->readOnly || !Editor()) return 0;
        // The editor works on a copy, so when it returns false the listed preset is untouched,
        // even if the editor had altered some fields.
        PdfExportPreset copy = *p;
        if (!Editor()(copy, flags)) return 0;
        copy.modified = true;
        // The edited preset may have been renamed onto another one: that one goes.
        int32_t other = IndexOf(copy.name);
        *p = std::move(copy);
        // Erasing comes last because it shifts the elements `p` points among. If preset 2 takes
        // the name of preset 0, the old 0 goes and the edited one ends up at index 1. A rename
        // that changes only case finds the preset itself and erases nothing.
        if (other >= 0 && other != i) mPresets.erase(mPresets.begin() + other);
        return 1;
    }

    // The list is kept with the session workspace (saved at shut-down, read at start): a
    // format version, then per preset its name, flags and job-options text.
    static void ReadWrite(IPMUnknown* p, HostStream& s, ImplementationID)
    {
        // One routine serves both directions, so each Xfer call must keep its place: the order is
        // the stored format.
        auto* self = static_cast<PresetList*>(p);
        uint32_t version = kStateVersion;
        s.XferInt(version);
        // Older versions are let through; a change of format must raise kStateVersion and handle
        // the older layouts here.
        if (s.IsReading() && version > kStateVersion) throw StreamError("preset list of a newer format");
        uint32_t count = static_cast<uint32_t>(self->mPresets.size());
        s.XferInt(count);
        if (!s.IsReading()) {
            for (PdfExportPreset& preset : self->mPresets) XferPreset(s, preset);
            return;
        }
        // A preset takes at least one byte, so a larger count is corrupt. Checking it first avoids
        // a huge allocation on the next line.
        if (count > s.Remaining()) throw StreamError("more presets than bytes");
        // Reads into a separate vector and moves it in at the end. If an entry throws, the present
        // list stays as it was.
        std::vector<PdfExportPreset> presets(count);
        for (PdfExportPreset& preset : presets) XferPreset(s, preset);
        self->mPresets = std::move(presets);
    }

private:
    static constexpr uint32_t kStateVersion = 1;
    static void XferPreset(HostStream& s, PdfExportPreset& preset)
    {
        s.XferWString(preset.name);
        s.XferBool(preset.readOnly);
        s.XferBool(preset.userDefined);
        s.XferBool(preset.modified);
        // Text already has the edits spliced in, so after reading Parse builds fresh offsets and
        // no entry is marked as changed.
        std::string text = s.IsReading() ? std::string() : preset.settings.Text();
        s.XferString(text);
        std::wstring error;
        if (s.IsReading() && !preset.settings.Parse(text, error)) throw StreamError("a preset without settings");
    }
    std::vector<PdfExportPreset> mPresets;
};

constexpr InterfaceID IID_IPRESETCMDDATA{0xBC06};

// Serves both the add and the remove command, told apart by the command class.
struct PresetCmd : Command {
    using Command::Command;
    void Do() override
    {
        IPdfExportPresetList* list = PdfPresets::List();
        if (!list) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
        // The default of -2 suits both commands: Remove rejects it as out of range, and Add takes
        // it as the end of the list.
        int32_t index = static_cast<int32_t>(Data().GetOr<int64_t>(IID_IINTDATA, -2));
        if (GetCommandClass() == kRemovePdfPresetCmdBoss) {
            if (!list->Remove(index)) ErrorUtils::PMSetGlobalErrorCode(kFailure);
            return;
        }
        const auto* text = Data().Get<std::vector<uint8_t>>(IID_IPRESETCMDDATA);
        PdfExportPreset p;
        p.name = Data().GetOr<std::wstring>(IID_ISTRINGDATA, {});
        // Name and settings come from the command data; the other flags keep their defaults, so an
        // added preset is neither read-only nor modified, whatever the caller's copy said.
        p.userDefined = true;
        std::wstring error;
        // Parsing comes before the list is touched, so text without a readable dictionary fails
        // the command and leaves the list alone.
        if (!text || p.name.empty() || !p.settings.Parse(std::string(text->begin(), text->end()), error))
            return ErrorUtils::PMSetGlobalErrorCode(kFailure, error);
        list->Add(p, index);
    }
};

// The base text of the built-in presets and of settings that were never parsed. Parse takes just
// the first dictionary, so the page device part is carried along as plain text.
const char* kDefaultSettings = R"(<<
  /ASCII85EncodePages false
  /AutoRotatePages /None
  /CompatibilityLevel 1.4
  /CompressObjects /Tags
  /CompressPages true
  /ColorImageResolution 300
  /ColorImageDownsampleType /Bicubic
  /DownsampleColorImages true
  /EmbedAllFonts true
  /Optimize true
  /PDFXTrapped /False
  /Description <<
    /ENU ()
  >>
>> setdistillerparams
<<
  /HWResolution [2400 2400]
  /PageSize [612.000 792.000]
>> setpagedevice
)";

} // namespace

// ---- PdfExportSettings

bool PdfExportSettings::Parse(const std::string& text, std::wstring& error)
{
    // Everything is collected in locals and the members are set only after success, so a failed
    // Parse leaves the previous settings whole.
    std::vector<DictEntry> entries;
    size_t open = std::string::npos;
    // The parameter dictionary: the first "<<" outside comments.
    PsReader r(text);
    for (;;) {
        // Skipping space first makes `at` the offset of the token itself. ReadDict must start
        // exactly on "<<".
        r.SkipSpace();
        size_t at = r.Pos();
        std::string t = r.Token();
        if (t.empty()) break;
        if (t == "<<") {
            open = at;
            break;
        }
    }
    size_t close = 0;
    if (open == std::string::npos || !ReadDict(text, open, entries, &close)) {
        error = L"The job options have no readable parameter dictionary.";
        return false;
    }
    mText = text;
    mDictEnd = close;
    mEntries.clear();
    for (const auto& e : entries) {
        // The value is copied out, because later edits change the copy while the offsets go on
        // pointing into mText.
        Entry en{e.keyStart, e.valueStart, e.valueEnd, text.substr(e.valueStart, e.valueEnd - e.valueStart), false, false};
        mEntries.emplace_back(e.key, en);
    }
    return true;
}

// Binary mode keeps the line ends as they are, so Save can write the unchanged parts back byte for
// byte.
bool PdfExportSettings::Load(const fs::path& file, std::wstring& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = L"Cannot open " + WideFromPath(file);
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text, error);
}

std::string PdfExportSettings::Text() const
{
    // The recursion ends after one step: `base` has parsed the default text, so its mText is not
    // empty. Values set here override defaults of the same key, and other keys are added.
    if (mText.empty()) {
        // Settings made from nothing: the default file with these values.
        PdfExportSettings base;
        std::wstring err;
        base.Parse(kDefaultSettings, err);
        for (const auto& [k, e] : mEntries) base.SetValue(k, e.value);
        return base.Text();
    }
    // Added keys have no place in mText, so they are left out here and written before the closing
    // ">>" further down.
    std::vector<std::pair<size_t, const Entry*>> edits;
    for (const auto& [k, e] : mEntries)
        if (e.changed && !e.added) edits.emplace_back(e.valueStart, &e);
    // The splice below copies the text between edits from front to back and needs them in
    // ascending order.
    std::sort(edits.begin(), edits.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::string out;
    size_t at = 0;
    // With "<< /A 1 >>" and A set to 25, this copies the bytes 0 to 6, writes "25" and goes on at
    // 7, giving "<< /A 25 >>". mText and the offsets stay as they are, so Text can be called again
    // after further changes.
    for (auto& [pos, e] : edits) {
        out.append(mText, at, pos - at);
        out += e->value;
        at = e->valueEnd;
    }
    out.append(mText, at, mDictEnd - at);
    for (const auto& [k, e] : mEntries)
        if (e.added) out += "  /" + k + " " + e.value + "\n";
    out.append(mText, mDictEnd, std::string::npos);
    return out;
}

// Truncates an existing file. The stream is tested after close, so a failed open, a failed write
// and a failed final flush all end in the same error.
bool PdfExportSettings::Save(const fs::path& file, std::wstring& error) const
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::string text = Text();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        error = L"Cannot write " + WideFromPath(file);
        return false;
    }
    return true;
}

// Keys are given without the slash and match case-sensitively. With a repeated key the first entry
// counts.
PdfExportSettings::Entry* PdfExportSettings::Find(const std::string& key)
{
    for (auto& [k, e] : mEntries)
        if (k == key) return &e;
    return nullptr;
}

const PdfExportSettings::Entry* PdfExportSettings::Find(const std::string& key) const
{
    return const_cast<PdfExportSettings*>(this)->Find(key);
}

std::optional<std::string> PdfExportSettings::Value(const std::string& key) const
{
    const Entry* e = Find(key);
    return e ? std::optional<std::string>(e->value) : std::nullopt;
}

// The text is stored unchecked and ends up in the file as it is, so it must be one complete
// PostScript object: a name needs its slash, a string its parentheses.
void PdfExportSettings::SetValue(const std::string& key, const std::string& ps)
{
    if (Entry* e = Find(key)) {
        // Setting an equal value leaves the entry unmarked, so the original bytes are kept.
        if (e->value == ps) return;
        e->value = ps;
        e->changed = true;
        return;
    }
    Entry e;
    e.value = ps;
    // An added key stays added when it is set again; its zero offsets must never be used for
    // splicing.
    e.changed = e.added = true;
    mEntries.emplace_back(key, e);
}

bool PdfExportSettings::GetBool(const std::string& key, bool fallback) const
{
    auto v = Value(key);
    // A missing key equals neither word, so it gives the fallback just as a value that is no
    // boolean does.
    return v == "true" ? true : v == "false" ? false : fallback;
}

double PdfExportSettings::GetNumber(const std::string& key, double fallback) const
{
    auto v = Value(key);
    if (!v) return fallback;
    double d = 0;
    // from_chars ignores the locale, so the decimal point is a dot everywhere. It reads a leading
    // number: "1.4" gives 1.4, while "[300 300]" or "/None" gives the fallback.
    auto res = std::from_chars(v->data(), v->data() + v->size(), d);
    return res.ec == std::errc() ? d : fallback;
}

void PdfExportSettings::SetNumber(const std::string& key, double v)
{
    char buf[64];
    // Writes the shortest form that reads back as the same double, so 300 becomes "300" without
    // decimals. The buffer is not terminated; res.ptr marks its end.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    SetValue(key, std::string(buf, res.ptr));
}

std::vector<std::string> PdfExportSettings::Keys() const
{
    std::vector<std::string> out;
    for (const auto& [k, e] : mEntries) out.push_back(k);
    return out;
}

std::wstring PdfExportSettings::GetDescription() const
{
    // The value is itself a dictionary from language to string. ReadDict runs on the extracted
    // text, so the offsets below count from the start of `v`, not of the file.
    auto v = Value("Description");
    if (!v) return {};
    std::vector<DictEntry> langs;
    if (!ReadDict(*v, 0, langs, nullptr) || langs.empty()) return {};
    for (const auto& l : langs)
        if (l.key == "ENU") return DecodeString(v->substr(l.valueStart, l.valueEnd - l.valueStart));
    return DecodeString(v->substr(langs[0].valueStart, langs[0].valueEnd - langs[0].valueStart));
}

void PdfExportSettings::SetDescription(const std::wstring& text)
{
    // Rebuilds the whole dictionary with the English text first.
    std::string dict = "<<\n    /ENU " + EncodeString(text);
    if (auto v = Value("Description")) {
        std::vector<DictEntry> langs;
        // The other languages are copied as raw text, so their encoding is not touched. An old
        // value that is no dictionary is replaced altogether.
        if (ReadDict(*v, 0, langs, nullptr))
            for (const auto& l : langs)
                if (l.key != "ENU") dict += "\n    /" + l.key + " " + v->substr(l.valueStart, l.valueEnd - l.valueStart);
    }
    SetValue("Description", dict + "\n  >>");
}

// ---- The list and its commands

IPdfExportPresetList* PdfPresets::List()
{
    SessionServices* s = SessionServices::Get();
    if (!s || !s->Workspace()) return nullptr;
    InterfacePtr<IPdfExportPresetList> list(s->Workspace(), IID_IPDFEXPORTPRESETLIST);
    return list.get(); // the workspace keeps it
}

const PdfExportPreset* PdfPresets::Find(const std::wstring& name)
{
    IPdfExportPresetList* list = List();
    // An unknown name gives index -1, which At turns into null. The pointer is valid until the
    // list next changes.
    return list ? list->At(list->IndexOf(name)) : nullptr;
}

bool PdfPresets::LoadFile(const fs::path& file, PdfExportPreset& out, std::wstring& error, const std::wstring& name)
{
    // Resets `out` first, so after a failed load it holds the name with empty settings and nothing
    // of an earlier preset.
    out = {};
    out.name = name.empty() ? WideFromPath(file.stem()) : name;
    return out.settings.Load(file, error);
}

ErrorCode PdfPresets::AddPreset(const PdfExportPreset& preset, int32_t position)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kAddPdfPresetCmdBoss);
    if (!cmd) return kFailure;
    SessionServices* s = SessionServices::Get();
    cmd->SetTarget(s ? s->SessionDatabase() : nullptr);
    // Only the name, the settings text and the position travel with the command. The preset's
    // flags are not passed on; PresetCmd sets its own.
    std::string text = preset.settings.Text();
    cmd->Data().Set<std::vector<uint8_t>>(IID_IPRESETCMDDATA, std::vector<uint8_t>(text.begin(), text.end()));
    cmd->Data().Set<std::wstring>(IID_ISTRINGDATA, preset.name);
    cmd->Data().Set<int64_t>(IID_IINTDATA, position);
    return CmdUtils::ProcessCommand(cmd.get());
}

ErrorCode PdfPresets::RemovePreset(int32_t index)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kRemovePdfPresetCmdBoss);
    if (!cmd) return kFailure;
    SessionServices* s = SessionServices::Get();
    cmd->SetTarget(s ? s->SessionDatabase() : nullptr);
    cmd->Data().Set<int64_t>(IID_IINTDATA, index);
    return CmdUtils::ProcessCommand(cmd.get());
}

std::vector<PdfExportPreset> PdfPresets::BuiltIn()
{
    struct Def {
        const wchar_t* name;
        const wchar_t* description;
        int resolution;
    };
    const Def defs[] = {
        {L"[High Quality Print]", L"For quality printing on desktop printers and proofers.", 300},
        {L"[Press Quality]", L"For high-quality prepress printing.", 300},
        {L"[Smallest File Size]", L"For on-screen display, e-mail and the web.", 100},
        {L"MARLET", L"For the editorial system's page packages.", 150},
    };
    std::vector<PdfExportPreset> out;
    for (const Def& d : defs) {
        PdfExportPreset p;
        p.name = d.name;
        std::wstring err;
        p.settings.Parse(kDefaultSettings, err);
        p.settings.SetNumber("ColorImageResolution", d.resolution);
        p.settings.SetDescription(d.description);
        // A name in brackets marks a standard preset: "[Press Quality]" is read-only and not
        // user-defined, a name without the bracket the reverse.
        p.readOnly = d.name[0] == L'[';
        p.userDefined = !p.readOnly;
        out.push_back(std::move(p));
    }
    return out;
}

void PdfPresets::SetEditor(PdfPresetEditor editor) { Editor() = std::move(editor); }

void RegisterPdfPresetClasses(ObjectModel& om)
{
    // ReadWrite is registered with the list so that its contents are stored and read back with the
    // workspace.
    om.RegisterImplementation({kPdfPresetListImpl, [](HostObject* b) -> IPMUnknown* { return new PresetList(b); },
                               [](IPMUnknown* p) { delete static_cast<PresetList*>(p); }, nullptr,
                               &PresetList::ReadWrite, PluginID()});
    om.RegisterAddIn({kWorkspaceBoss, {{IID_IPDFEXPORTPRESETLIST, kPdfPresetListImpl}}});
    // The object is handed out as its ICommand base, so the deleter casts back through ICommand
    // before reaching PresetCmd.
    om.RegisterImplementation({ImplementationID(0x2517),
                               [](HostObject* b) -> IPMUnknown* { return static_cast<ICommand*>(new PresetCmd(b)); },
                               [](IPMUnknown* p) { delete static_cast<PresetCmd*>(static_cast<ICommand*>(p)); },
                               nullptr, nullptr, PluginID()});
    // Both command classes use the same implementation; PresetCmd::Do picks the action by class,
    // so another class added here would act as an add.
    om.RegisterBuiltinClass(kAddPdfPresetCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x2517)}});
    om.RegisterBuiltinClass(kRemovePdfPresetCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, ImplementationID(0x2517)}});
}

} // namespace host

// PDF export presets: settings kept in job-options files, and the session's preset list.
#pragma once

#include "model/LayoutCmds.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

namespace host {

constexpr InterfaceID IID_IPDFEXPORTPRESETLIST{0x2513};
constexpr ImplementationID kPdfPresetListImpl{0x2516};
constexpr ClassID kAddPdfPresetCmdBoss{0x2514};
constexpr ClassID kRemovePdfPresetCmdBoss{0x2515};

// The settings of a job-options file: the top-level keys of its parameter dictionary
// as PostScript text, and the description by language. Saving rewrites only what was
// changed; the rest of the file stays as it was read.
class PdfExportSettings {
public:
    // False with the reason when the file cannot be read or has no parameter dictionary.
    [[nodiscard]] bool Load(const std::filesystem::path& file, std::wstring& error);
    [[nodiscard]] bool Save(const std::filesystem::path& file, std::wstring& error) const;
    // The file's text with the changes applied.
    std::string Text() const;
    bool Parse(const std::string& text, std::wstring& error);

    // A key's value as PostScript text ("true", "300", "/JPEG", "(x)"), without its slash.
    std::optional<std::string> Value(const std::string& key) const;
    void SetValue(const std::string& key, const std::string& postscript);
    bool GetBool(const std::string& key, bool fallback) const;
    double GetNumber(const std::string& key, double fallback) const;
    void SetBool(const std::string& key, bool v) { SetValue(key, v ? "true" : "false"); }
    void SetNumber(const std::string& key, double v);
    std::vector<std::string> Keys() const;

    // The description in English ("ENU"), or the first language's when there is none.
    std::wstring GetDescription() const;
    void SetDescription(const std::wstring& text);

private:
    struct Entry {
        size_t keyStart = 0, valueStart = 0, valueEnd = 0; // in mText; 0, 0, 0 for added keys
        std::string value;
        bool changed = false, added = false;
    };
    std::string mText;      // as read
    size_t mDictEnd = 0;    // where the top-level ">>" starts
    std::vector<std::pair<std::string, Entry>> mEntries;
    Entry* Find(const std::string& key);
    const Entry* Find(const std::string& key) const;
};

struct PdfExportPreset {
    std::wstring name;
    PdfExportSettings settings;
    bool readOnly = false;    // the standard presets, in brackets
    bool userDefined = false; // added to the list (or installed with the site)
    bool modified = false;    // changed by an edit since it was added
};

// The session workspace's presets (looked up by IID_IPDFEXPORTPRESETLIST).
class IPdfExportPresetList : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPDFEXPORTPRESETLIST;
    virtual int32_t Count() const = 0;
    virtual const PdfExportPreset* At(int32_t index) const = 0;
    virtual PdfExportPreset* AtMutable(int32_t index) = 0;
    // Index of the first preset of that name, case ignored; -1 when none.
    virtual int32_t IndexOf(const std::wstring& name) const = 0;
    // Inserts at `position` (-1 or -2: at the end); a preset of the same name is replaced.
    // Returns the index.
    virtual int32_t Add(const PdfExportPreset& preset, int32_t position) = 0;
    virtual bool Remove(int32_t index) = 0;
    // Lets the preset editor change the preset at `index`: 1 when it changed, 0 when not
    // (also without an editor or for a read-only preset).
    virtual int32_t Edit(int32_t index, int32_t flags) = 0;
};

// Edits a preset in place; returns whether it changed. The UI sets one; tests set theirs.
using PdfPresetEditor = std::function<bool(PdfExportPreset& preset, int32_t flags)>;

namespace PdfPresets {
// The list of the session's workspace; null without a session.
IPdfExportPresetList* List();
// The preset of that name (case ignored); null when none.
const PdfExportPreset* Find(const std::wstring& name);
// A preset from a job-options file: the name is the file's stem unless given.
[[nodiscard]] bool LoadFile(const std::filesystem::path& file, PdfExportPreset& out, std::wstring& error,
              const std::wstring& name = {});
// The add and remove commands: 0 on success.
[[nodiscard]] ErrorCode AddPreset(const PdfExportPreset& preset, int32_t position = -2);
[[nodiscard]] ErrorCode RemovePreset(int32_t index);
void SetEditor(PdfPresetEditor editor);
// The presets a fresh session has.
std::vector<PdfExportPreset> BuiltIn();
} // namespace PdfPresets

void RegisterPdfPresetClasses(ObjectModel& om);

} // namespace host

// Keeps the PDF export presets of the session's workspace in step with the editorial
// server's: installs a server preset when it is missing or has another version, uploads a
// preset made or edited here, and tells which version of a preset is installed. The
// version lives in the preset's description after kPresetVersionMarker, so it persists
// with the workspace. One manager handles one preset at a time (SetName, or InstallPreset
// which sets name and id); after a failure GetErrorText says why. Main thread only.
#pragma once

#include <string>
#include <vector>

// A line feed, then "version:"; the decimal version follows it.
extern const std::wstring kPresetVersionMarker;

class TernPdfPresetManager {
public:
    TernPdfPresetManager() = default;
    explicit TernPdfPresetManager(const std::wstring& name);
    TernPdfPresetManager(const TernPdfPresetManager&) = delete;
    TernPdfPresetManager& operator=(const TernPdfPresetManager&) = delete;

    // Selects the preset by name; true.
    bool SetName(const std::wstring& name);
    const std::wstring& GetName() const { return mName; }
    // Index of the named preset in the workspace's list (case ignored); -1 without name,
    // without list or when no preset has the name.
    int FindPreset() const;
    // The version in the named preset's description: -1 when the preset is not installed,
    // its description has no marker, no digit follows the marker or the number overflows.
    int GetInstalledVersion() const;
    // Writes `version` into the description of the preset at `index`: the text before the
    // first marker is kept, the marker and the version replace the rest (appended when
    // there is no marker). Nothing happens for an index without preset.
    void SetPresetVersion(int index, int version);
    // Adds the .joboptions `file` as a preset under the set name with `version` in its
    // description (a preset of the same name is replaced). 0 on success, 1 on failure.
    [[nodiscard]] int AddPreset(const std::wstring& file, int version);
    // Makes the server's preset `id` present as `name` with `version`: nothing happens when
    // that version is installed; otherwise its file is downloaded and read, and only then
    // the installed one replaced. False (error text set) when any step fails; the installed
    // preset then stays. A name that is not a bare file name is refused before any request.
    [[nodiscard]] bool InstallPreset(int id, const std::wstring& name, int version);
    // Asks the server for the preset's name and version, then InstallPreset.
    [[nodiscard]] bool SyncPreset(int id);
    // Syncs, lets the user edit the preset, uploads the edit and syncs again:
    // 1 edited and uploaded, 0 not edited, -1 failure.
    [[nodiscard]] int EditPreset(int id);
    // Sends the preset at `index` to the server as preset `id` (0: new to the server, which
    // first gets version 1 written into its description) named `name`. The exported file
    // goes to the repository's temporary folder and is deleted after a successful upload.
    [[nodiscard]] bool UploadPreset(int index, int id, const std::wstring& name);
    // The first listed preset name (TernListPdfPresetNames without, else with all); empty
    // when there is no preset.
    static std::wstring GetFirstPresetName();

    int GetPresetId() const { return mPresetId; }
    // The text of the last failure; empty until one happens.
    const std::wstring& GetErrorText() const { return mErrorText; }

private:
    // The temporary file of a preset: `name` with its extension replaced by ".joboptions"
    // in the local repository's temporary folder. False, with the error text, when the name
    // is not a bare file name there.
    [[nodiscard]] bool TempPresetFile(const std::wstring& name, std::wstring& path);

    int mPresetId = 0;
    bool mHasName = false;
    std::wstring mName;
    std::wstring mErrorText;
};

// Appends the names of the workspace's presets: every preset with `all`, else those added
// to the list or edited since.
void TernListPdfPresetNames(std::vector<std::wstring>& out, bool all);

// Writes the settings of the preset at `index` to `file`. Note the sense: false when the
// file was written, true when it was not (no preset at the index or the write failed).
[[nodiscard]] bool TernExportPdfPreset(int index, const std::wstring& file);

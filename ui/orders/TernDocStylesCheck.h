// Compares the paragraph and character styles of an open system document with those of
// its document-styles master (another document file), marks the offending styles in the
// document by a name prefix ("***" obsolete: the master has no style of that name; "!!!"
// modified: the master's namesake differs) and builds a plain-text report. One object per
// comparison; main thread only.
#pragma once
#include "core/HostIds.h"

#include <cstdint>
#include <string>
#include <vector>

class TernDocStylesCheck {
public:
    explicit TernDocStylesCheck(const host::UIDRef& document);

    // Opens the master file, removes the document's old marks, fills the lists, marks the
    // styles and closes the master (its file deleted after the close with
    // `deleteMasterFile`). False when nothing could be verified: the master is missing or
    // does not open (the document is left as it was), or a style table is missing.
    [[nodiscard]] bool Compare(const std::wstring& masterPath, bool deleteMasterFile);
    // Removes the document's marks, imports the master's paragraph and character styles (a
    // document style of the same group path and name takes the master's definition) and
    // then compares as Compare does. False when the master does not open (nothing changed)
    // or the import is refused (the marks are gone, the styles unchanged); otherwise
    // Compare's result.
    [[nodiscard]] bool ReplaceStylesFromMaster(const std::wstring& masterPath, bool deleteMasterFile);
    bool HasObsoleteStyles() const { return mHasObsolete; }
    bool HasModifiedStyles() const { return mHasModified; }
    // The obsolete and modified styles, a section per non-empty list; empty when none.
    std::wstring BuildReport() const;

    struct StyleEntry {
        uint32_t uid = 0;
        std::wstring name;
    };
    const std::vector<StyleEntry>& ObsoleteParagraphStyles() const { return mObsoleteParagraph; }
    const std::vector<StyleEntry>& ModifiedParagraphStyles() const { return mModifiedParagraph; }
    const std::vector<StyleEntry>& ObsoleteCharacterStyles() const { return mObsoleteCharacter; }
    const std::vector<StyleEntry>& ModifiedCharacterStyles() const { return mModifiedCharacter; }

private:
    void RemoveAllMarks();
    void Add(bool obsolete, uint32_t uid);
    // Renames one document style: its old mark removed, `prefix` put in front; a style named
    // "NormalParagraphStyle" and a style whose new name is taken keep their names.
    void MarkStyle(uint32_t uid, const std::wstring& prefix);

    host::UIDRef mDocument;
    bool mHasObsolete = false, mHasModified = false, mCharacterMode = false;
    std::vector<StyleEntry> mObsoleteParagraph, mModifiedParagraph, mObsoleteCharacter, mModifiedCharacter;
};

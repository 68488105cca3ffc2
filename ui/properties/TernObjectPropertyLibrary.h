// Libraries (kind 8): name and check-out without the common rows, aux data keyed
// "Library.AuxData", editable with privilege 1091. Its filter form and search
// (SCGetLibraries) follow the EI kind's; it imports library files ("*.indl").
#pragma once

#include "TernObjectProperty.h"

#include <functional>

class TernObjectPropertyLibrary : public TernObjectProperty {
public:
    // Chooses the library files to import, in the chooser's order; false when the user
    // cancels. The default opens JUCE's native file chooser on the working directory.
    using Chooser = std::function<bool(std::vector<std::wstring>& files)>;
    // Replaces the chooser (tests); an empty function restores the default.
    static void SetChooser(Chooser chooser);

    TernObjectPropertyLibrary();

    void Search(const std::vector<TernFilterCondition>& conditions, OvItemsList& list) override;
    void GetProperties(std::vector<TernProperty>& list, const TernItem* item) override;
    void BuildFilterFields() override;
    // Needs privilege 1090.
    bool CanImport() const override;
    // Sends the chosen files in one SCImportLibraries and applies its update group.
    void Import() override;
};

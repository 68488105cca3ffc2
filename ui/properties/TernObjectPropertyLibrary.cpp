/*
 * Shows, filters, searches and imports library objects. The constructor builds the filter form;
 * Search then sends a caller's conditions to the server, and GetProperties turns an item into
 * rows. Import asks a replaceable chooser for paths, packs one record per path into a single
 * command, sends it and hands the answer's update group to the update manager. The chooser is
 * shared by all instances, so SetChooser affects each later Import.
 */
#include "TernObjectPropertyLibrary.h"
#include "TernProtocol.h"

#include "TernPropertiesText.h"
#include "LxRepositorioLocal.h"
#include "OvFile.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "SCLibraryCommands.h"
#include "SCMasterDataCommands.h"
#include "TernFilteredSearch.h"
#include "TernGlobalData.h"
#include "TernItemKinds.h"
#include "TernLog/TernLog.h"
#include "TernPrivileges.h"
#include "TernServerCall.h"
#include "TernUpdateManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace {


// Blocks in a modal dialog until the user answers. The chosen paths are appended to `files`, which
// stays untouched on a cancel.
bool ChooseWithJuce(std::vector<std::wstring>& files)
{
    juce::FileChooser chooser(PropertyText(L"Choose a library to import..."),
                              juce::File::getCurrentWorkingDirectory(), "*.indl", true);
    if (!chooser.browseForMultipleFilesToOpen())
        return false;
    for (const juce::File& file : chooser.getResults())
        files.push_back(Utf8ToWide(file.getFullPathName().toStdString()));
    return true;
}

// The static sits inside the function so that it is made on first use, whatever the start-up order
// of other statics. The reference lets SetChooser assign to it.
TernObjectPropertyLibrary::Chooser& CurrentChooser()
{
    static TernObjectPropertyLibrary::Chooser chooser = ChooseWithJuce;
    return chooser;
}

// The file's name without its folder and extension.
std::wstring LibraryName(const std::wstring& path)
{
    // The folder goes first, so a dot in a folder name is not taken for the extension: "a.b/News"
    // gives "News". Only the last dot cuts: "lib/v1.2.indl" gives "v1.2".
    const size_t slash = path.find_last_of(L"/\\");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::vector<TernPropertyChoice> Users()
{
    std::vector<TernPropertyChoice> choices;
    for (const auto& [id, user] : TernGlobalData::Instance().GetUsers())
        choices.push_back({id, user.GetName()});
    return choices;
}

} // namespace

void TernObjectPropertyLibrary::SetChooser(Chooser chooser)
{
    CurrentChooser() = chooser ? std::move(chooser) : Chooser(ChooseWithJuce);
}

TernObjectPropertyLibrary::TernObjectPropertyLibrary()
    : TernObjectProperty(kObjLibrary, L"Library")
{
    // The base constructor cannot reach this class's override, so the form is built here, once the
    // base part exists.
    TernObjectPropertyLibrary::BuildFilterFields();
}

void TernObjectPropertyLibrary::GetProperties(std::vector<TernProperty>& list, const TernItem* item)
{
    const auto* library = ItemOfKind<TernItemLibrary>(item);
    if (!library)
        return;
    // Only the name row follows this privilege; the check-out row is read-only for everyone. The
    // zeros stand where other kinds pass the item's CE and scope.
    const bool privileged = TernPrivileges::Instance().HasPrivilege(tern::priv::kEditLibrary, 0, 0);
    list.emplace_back(TernProperty::kText, Label(L"Name"), "Library.ItemName", privileged, item->GetName(), true,
                      false);
    list.emplace_back(Users(), TernProperty::kChoice, Label(L"Checked Out By"), "Library.CheckedoutBy", false,
                      library->GetCheckedoutBy(), true, false);
    AddAuxDataProperties(list, item, "Library.AuxData", tern::priv::kEditLibrary);
}

void TernObjectPropertyLibrary::BuildFilterFields()
{
    AddFilterField(TernProperty(TernProperty::kText, Label(L"Name"), "l.NAME", true, std::wstring(), true, false));
    AddFilterField(
        TernProperty(Users(), TernProperty::kChoice, Label(L"Checked Out By"), "l.CHECKEDOUTBY", true, 0, true, false));
    SCGetDefAuxDataLibraries definitions;
    AddAuxDataFilterFields(definitions, "l.AUXDATA");
}

void TernObjectPropertyLibrary::Search(const std::vector<TernFilterCondition>& conditions, OvItemsList& list)
{
    SCGetLibraries command;
    RunFilteredSearch(command, conditions, list);
}

bool TernObjectPropertyLibrary::CanImport() const
{
    return TernPrivileges::Instance().HasPrivilege(tern::priv::kImportLibrary, 0, 0);
}

void TernObjectPropertyLibrary::Import()
{
    std::vector<std::wstring> files;
    if (!CurrentChooser()(files))
        return;
    SCImportLibraries command;
    const LxRepositorioLocal opener{std::wstring()}; // opens the chosen paths; no repository folder is used
    for (const std::wstring& path : files) {
        // The record takes its name from the path alone, so it has one even when the file cannot
        // be opened. release() gives up the pointer, so the file is not deleted when the `if`
        // ends.
        SDLibrary record;
        record.SetName(LibraryName(path));
        // A file gone since it was chosen is still sent, without attachment: the server decides.
        if (std::unique_ptr<OvFile> file = opener.OpenFile(path))
            record.SetFile(file.release(), "");
        command.AddLibrary(record);
    }
    // One call carries the whole batch, so on failure the log gives the number of files chosen and
    // not a single culprit.
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes)) // shown to the user by the call
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Library import: " << files.size() << " files not imported";
    // An answer names what it made in its update group, an error answer too; no answer
    // has none.
    TernUpdateManager::Instance().Apply(command.GetUpdateGroup());
}

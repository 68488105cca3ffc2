// Wire shape of every command class: command ID, slot count and the wire type of
// each slot, against the golden request parameters of each command family.
#include "OvFile.h"
#include "SCBinaryCommands.h"
#include "SCCheckInCommands.h"
#include "SCCheckOutCommands.h"
#include "SCCoreCommands.h"
#include "SCLibraryCommands.h"
#include "SCMasterDataCommands.h"
#include "SCObjectCommands.h"
#include "SCQueryCommands.h"
#include "SoapTestUtil.h"
#include "TestRecords.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using commandstest::ReleaseAttachments;

namespace fs = boost::filesystem;

using Commands = std::vector<std::unique_ptr<SoapCommand>>;

// A small file to attach, in a folder of its own.
class Files {
public:
    // Each percent sign becomes a random hex digit, giving a folder such as tern-wire-3fa91c, so
    // two runs at the same time do not write into each other's files.
    Files() : mDir(fs::temp_directory_path() / fs::unique_path("tern-wire-%%%%%%"))
    {
        fs::create_directories(mDir);
    }
    // Removes the folder with everything in it. The error_code overload reports a failed removal
    // through ec instead of throwing, which matters because an exception leaving a destructor ends
    // the program. The result is ignored, so a folder that cannot be removed stays behind without
    // failing the test.
    ~Files()
    {
        boost::system::error_code ec;
        fs::remove_all(mDir, ec);
    }
    // Creates the file on disk first and then wraps it in a new OvFile opened for binary reading.
    // This object keeps no pointer to the result, so the caller takes it over. The families hand
    // it on to a command or record, and the test gives the attachments up through
    // ReleaseAttachments at the end.
    OvFile* Open(const std::string& name)
    {
        const fs::path path = mDir / name;
        // The stream is a temporary that is destroyed at the end of this statement, so the text is
        // flushed and the file closed before the OvFile below is built on it. The name is part of
        // the text, so files with different names also differ in content.
        std::ofstream(path.string()) << "data of " << name;
        return new OvFile(path.wstring(), std::ios::in | std::ios::binary, false);
    }

private:
    fs::path mDir;
};

// DIME types of the attachments of an array, in document order.
void AttachmentTypes(const ovs__array* array, std::vector<std::string>& types)
{
    // A null array ends the loop before anything is read, so a command without parameters yields
    // no types. Null items match neither cast below and are skipped.
    for (int i = 0; array && i < array->__size; ++i) {
        xsd__anyType* item = array->__ptr[i];
        // An attachment without a file or type still adds an empty string. Compact pairs the types
        // with the written attachments by position alone, so leaving one out would give every
        // later file its neighbour's type.
        if (auto* file = dynamic_cast<ovs__attachedDataFile*>(item))
            types.push_back(file->file && file->file->type ? file->file->type : "");
        else if (auto* nested = dynamic_cast<ovs__array*>(item))
            AttachmentTypes(nested, types);
    }
}


// The written mParams element in short form: lists as [..], values as type(value),
// ovs:empty as "-", attachments as file(name;DIME type).
std::string Compact(const std::string& xml, const std::vector<std::string>& types)
{
    // Matches a whole attachment item but captures only its mName. Whatever attributes the file
    // element carries are matched and dropped, so they never reach the golden lines. The tail
    // accepts further child elements only if they are empty or hold plain text; an item with
    // deeper nesting would not match and would stay in long form. The pattern is static because
    // building a regex is slow and this function runs for many commands.
    static const std::regex file("<item xsi:type=\"ovs:attachedDataFile\"><file[^>]*/><mName xsi:type=\"xsd:string\">"
                                 "([^<]*)</mName>(?:<[^>]*/>|<[^>/]*>[^<]*</[^>]*>)*</item>");
    std::string out;
    // k is the index of the current attachment, used to look up its type; last is the end of the
    // previous match, from where unmatched text is copied.
    size_t k = 0, last = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), file); it != std::sregex_iterator(); ++it, ++k) {
        out += xml.substr(last, static_cast<size_t>(it->position()) - last);
        // If there are fewer types than written attachments, the type becomes a question mark, as
        // in file(c21.xml;?). The mismatch then shows in the compared line instead of reading past
        // the end of the vector.
        out += "file(" + (*it)[1].str() + ";" + (k < types.size() ? types[k] : std::string("?")) + ") ";
        last = static_cast<size_t>(it->position() + it->length());
    }
    // Copies what follows the last attachment. Without any attachment last is still 0, so this is
    // the whole text.
    out += xml.substr(last);
    // The order of the rules matters. Empty arrays and ovs:empty must go before the two general
    // value rules, which would otherwise turn them into array() and empty(). The general rules
    // must go before the one for closing tags, because the value rule needs the closing tag to
    // find the end of a value. The last rule only tidies spaces. A list of the int 5 and an
    // ovs:empty passes through "[int(5) - ] " and "[int(5) -] ", and the trimming loop leaves
    // "[int(5) -]".
    const std::pair<const char*, const char*> rules[] = {
        {"<(?:item|mParams) xsi:type=\"ovs:array\"/>", "[] "},
        {"<(?:item|mParams) xsi:type=\"ovs:array\">", "["},
        {"<item xsi:type=\"ovs:empty\"></item>|<item xsi:type=\"ovs:empty\"/>", "- "},
        {"<item xsi:type=\"(?:xsd|ovs):([^\"]+)\">([^<]*)</item>", "$1($2) "},
        {"<item xsi:type=\"(?:xsd|ovs):([^\"]+)\"/>", "$1() "},
        {"</item>|</mParams>", "] "},
        {" \\]", "]"},
    };
    // Each rule works on the output of the one before, so a new rule has to be placed by what the
    // earlier ones have already replaced.
    for (const auto& [pattern, replacement] : rules)
        out = std::regex_replace(out, std::regex(pattern), replacement);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// "id slots session: [params]" of a command's request as written on the wire.
std::string Wire(SoapCommand& command)
{
    // The request is prepared before anything else is read from the command. The test calls Wire
    // twice on the same command, so preparing and writing it again has to give the same text.
    ovs__CRequest* request = command.PrepareRequest();
    soaptest::Ctx c;
    nslx__ExecCommand op;
    op.command = request;
    c.BeginWrite();
    // Writes the request inside its ExecCommand wrapper through the generated serializer, so the
    // types compared are those of the real output and not those of the objects in memory. The call
    // has to stand between BeginWrite and EndWrite, which returns the text.
    soap_put_nslx__ExecCommand(c.s, &op, "nslx:ExecCommand", "");
    const std::string xml = c.EndWrite();
    // Stays "-" if the request has no mParams element at all. Compact is then skipped. Inside
    // brackets the same sign means an ovs:empty slot.
    std::string params = "-";
    const size_t begin = xml.find("<mParams");
    if (begin != std::string::npos) {
        // An element with content ends at its closing tag, whose 10 characters are included by
        // adding 10. If there is no closing tag, the element is an empty one that closes itself,
        // and the cut ends after the next slash and bracket, hence the 2. Nested lists are written
        // as item elements, so they cannot end the search early.
        size_t end = xml.find("</mParams>", begin);
        params = end == std::string::npos ? xml.substr(begin, xml.find("/>", begin) + 2 - begin)
                                          : xml.substr(begin, end + 10 - begin);
    }
    // The DIME types are collected from the parameter objects, walking them in slot order, which
    // is the order Compact meets the attachments in the text.
    std::vector<std::string> types;
    AttachmentTypes(command.GetParams(), types);
    if (params != "-")
        params = Compact(params, types);
    // The slot count covers the top level only: a nested list counts as one slot. It is -1 for a
    // null parameter array, which keeps that case apart from an empty array with 0. A request of
    // type 9 that needs a session and has the single int 301 gives "9 1 1: [int(301)]".
    std::ostringstream line;
    line << request->mCommandType << ' ' << (command.GetParams() ? command.GetParams()->__size : -1) << ' '
         << (request->mSessionNeeded ? 1 : 0) << ": " << params;
    return line.str();
}

// Reads the expected lines of one family, so "checkout" comes from commands/checkout.txt under the
// fixtures folder. Blank lines and lines starting with # are left out, so the rest can be matched
// to the commands by index. A file that cannot be opened gives an empty list, which the size check
// in the test reports.
std::vector<std::string> GoldenLines(const std::string& family)
{
    std::ifstream in(std::string(TERN_FIXTURES_DIR) + "/commands/" + family + ".txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

// Appends a default-constructed command and returns a plain pointer for setting it up. The list
// owns the command. The pointer stays valid when later calls make the vector grow, because only
// the unique_ptrs move, not the commands they point to.
template <typename T> T* Add(Commands& list)
{
    auto command = std::make_unique<T>();
    T* raw = command.get();
    list.push_back(std::move(command));
    return raw;
}

// The order of the Add calls is the order of the lines in checkout.txt, as in every family below.
// A command added, removed or moved here needs the same change in that file. The files argument is
// unused and is there to fit Family::build.
Commands CheckOutFamily(Files& files)
{
    (void)files;
    Commands list;
    Add<SCGetPagesToCheckout>(list)->AddObject(301, 7);
    auto* checkOut = Add<SCCheckOut>(list);
    checkOut->SetReadOnly(false);
    checkOut->SetCheckOutLayout(true);
    checkOut->SetCheckOutContent(true);
    // Two ids in one list, so the line shows repeated calls collecting entries rather than
    // replacing the first.
    checkOut->AddPageId(11);
    checkOut->AddPageId(12);
    checkOut->SetClientKind(2);
    checkOut->SetAllEis(true);
    checkOut->SetStageId(4);
    auto* download = Add<SCDownloadDoc>(list);
    download->SetFileName(L"p301.indd");
    download->SetDownloadKind(1);
    download->SetClientKind(2);
    auto* documents = Add<SCGetDocuments>(list);
    documents->AddPageId(11);
    documents->AddDocumentId(301);
    documents->AddObjectId(5);
    // Neighbouring flags get opposite values, so two of them written into each other's slot would
    // change the line. With equal values such a swap would go unnoticed.
    documents->SetFlag1(true);
    documents->SetFlag2(false);
    documents->SetFlag3(true);
    documents->SetClientKind(2);
    documents->AddEiId(21);
    documents->SetFlag4(false);
    auto* last = Add<SCGetLastDocument>(list);
    last->SetDocumentId(301);
    last->SetVersion(3);
    last->SetFlag(false);
    auto* version = Add<SCDownloadDocVersion>(list);
    version->SetDocumentId(301);
    version->SetVersion(2);
    version->SetFlag(false);
    auto* undo = Add<SCUndoCheckOut>(list);
    undo->AddEiId(21);
    undo->AddEiId(22);
    undo->SetSlot3(1);
    undo->SetContentCheckedOut(true);
    undo->SetLayoutCheckedOut(false);
    undo->SetClientKind(2);
    Add<SCUnlockDocument>(list)->AddDocumentId(301);
    Add<SCGetObjectPages>(list)->AddObject(301, 7);
    auto* objectVersion = Add<SCGetObjectVersion>(list);
    objectVersion->SetObjectId(21);
    objectVersion->SetObjectType(6);
    auto* preview = Add<SCDownloadPreview>(list);
    preview->SetObjectId(21);
    preview->SetObjectType(6);
    preview->SetPreviewName(L"ei21.jpg");
    Add<SCGetObjectPreview>(list)->SetObjectReference(L"graphic/7");
    Add<SCGetDocumentInfo>(list)->SetDocumentId(301);
    return list;
}

// Covers the commands with the deepest parameters: records for pages, stages, documents and EIs
// are filled first and then added to their command, next to real file attachments.
Commands CheckInFamily(Files& files)
{
    Commands list;
    auto* sync = Add<SCSyncDocPages>(list);
    sync->SetDocumentId(301);
    sync->SetVersion(3);
    SDInfoSyncDocPages page;
    page.SetPageIndex(1);
    page.SetPageId(11);
    page.SetPageName(L"1");
    page.SetFolioNumber(1);
    page.SetSlot15();
    // The side is computed from position 2 by the class's own helper, so the golden line depends
    // on that conversion as well as on the slot it lands in.
    page.SetPageSide(SDInfoSyncDocPages::SideFromPagePosition(2));
    sync->AddPage(page);
    sync->SetClientKind(2);
    sync->AddCheckedInPageId(11);
    sync->SetReferenceNumber(11);
    SDInfoStage stage(11, 5);
    sync->AddStage(stage);
    Add<SCUploadFile>(list)->SetFile(files.Open("p301.indd"), TernFileType::kIndesignPage);
    Add<SCGetDocImagesPref>(list)->SetDocumentId(301);
    auto* checkIn = Add<SCCheckIn>(list);
    checkIn->SetKeepCheckedOut(false);
    SDInfoDoc doc;
    doc.SetDocumentId(301);
    doc.SetFileName(L"p301.indd");
    doc.SetDocumentKind(1);
    checkIn->SetInfoDoc(doc);
    SDInfoEI ei;
    ei.SetEiId(21);
    ei.SetLayoutCheckedOut(true);
    ei.SetContentCheckedOut(false);
    ei.SetPageId(11);
    ei.SetDocumentId(301);
    checkIn->AddInfoEI(ei);
    checkIn->SetSlot14();
    SDPagePreviewInfo preview;
    preview.SetPageId(11);
    preview.SetKind(1);
    preview.SetFileName(L"p11.pdf");
    checkIn->AddPagePreview(preview);
    checkIn->SetReferenceNumber(11);
    // The same call with 1, 2 and 3 as last argument, each with its own id and name, so the golden
    // line pins down how each of these cases is written and which entry it belongs to.
    checkIn->AddPendingContentFile(6, 21, L"c21.xml", 1);
    checkIn->AddPendingContentFile(6, 22, L"inline", 2);
    checkIn->AddPendingContentFile(6, 23, L"other", 3);
    SDBinaryRelationInfo relation(21, 900, SDBinaryRelationInfo::kOwnerEi);
    checkIn->AddBinaryRelation(relation);
    auto* related = Add<SCCreateRelatedEditorDocument>(list);
    related->SetDocumentId(301);
    // Both sizes can be held exactly in binary, so their text does not depend on rounding. The
    // other fractions used in the families, such as 2.5, 0.5 and 0.25, share this property.
    related->SetPageWidth(595.5f);
    related->SetPageHeight(842.0f);
    auto* upload = Add<SCUploadEditorDocument>(list);
    upload->SetEditorDocumentId(77);
    upload->SetSlot1(3);
    upload->SetPackage(files.Open("ei77.zip"));
    auto* reg = Add<SCRegisterDocPages>(list);
    reg->SetSlot0();
    reg->SetPubInstanceId(40);
    reg->SetObjFuncId(41);
    // The two records differ on purpose of comparison: the first sets its page id to 0 explicitly,
    // while the second leaves the id alone and sets only an insert position. The golden line fixes
    // what becomes of each.
    SDInfoPages kept, skipped;
    kept.SetPageId(0);
    kept.SetInsertPosition(1);
    kept.SetPageNumber(1);
    kept.SetPageSide(1);
    skipped.SetInsertPosition(5);
    reg->AddPage(kept);
    reg->AddPage(skipped);
    reg->SetFileName(L"local.indd");
    // Only the found id is set; everything else in the record keeps its default, so changed
    // defaults of SDCreateEI show up in this line too.
    SDCreateEI created;
    created.SetFoundEiId(8);
    reg->AddEi(created);
    reg->SetClientKind(2);
    reg->SetAsTemplate(false);
    auto* order = Add<SCModifyPageOrder>(list);
    order->SetPageAfter(12);
    order->AddDraggedPage(14);
    return list;
}

// Pairs check-out with check-in, and records that carry a file with records that do not, for both
// document styles and libraries.
Commands LibraryFamily(Files& files)
{
    Commands list;
    Add<SCCheckoutDocStyles>(list)->AddDocumentId(60);
    auto* checkin = Add<SCCheckinDocStyles>(list);
    SDDocStyle undone;
    undone.SetDocumentId(60);
    checkin->AddDocStyle(undone);
    checkin->SetUndoCheckOut(true);
    checkin->SetKeepCheckedOut(false);
    SDCharacterStyleInfo style({L"Body", L"Lead"});
    checkin->AddStyle(style);
    Add<SCDownloadDocStyles>(list)->AddDocumentId(60);
    auto* import = Add<SCImportDocStyles>(list);
    import->SetFileName(L"styles.indd");
    import->SetFile(files.Open("styles.indd"), TernFileType::kIndesignPage);
    auto* checkoutLibraries = Add<SCCheckoutLibraries>(list);
    checkoutLibraries->AddLibraryId(70);
    checkoutLibraries->SetReadOnly(true);
    auto* checkinLibraries = Add<SCCheckinLibraries>(list);
    SDLibrary library;
    library.SetLibraryId(70);
    library.SetFile(files.Open("lib70.indl"), TernFileType::kIndesignPage);
    checkinLibraries->AddLibrary(library);
    checkinLibraries->SetUndoCheckOut(false);
    checkinLibraries->SetNewVersion(true);
    Add<SCDeleteLibraries>(list)->AddLibraryId(70);
    // Has only a name, without id or file, in contrast to the library checked in above, so the
    // line shows how unset members are written.
    SDLibrary imported;
    imported.SetName(L"new.indl");
    Add<SCImportLibraries>(list)->AddLibrary(imported);
    SDFilterParameter filter;
    filter.SetOperatorId(1);
    filter.SetPropertyId(2);
    filter.SetAuxData(false);
    filter.SetPropertyType(1);
    filter.SetValue(L"a");
    filter.SetFilterKey("Lib.Name");
    Add<SCGetLibraries>(list)->AddFilter(filter);
    Add<SCGetAutoloadLibrary>(list)->SetUserId(5);
    return list;
}

// Mixes one command heavy with attachments with many that carry a single id or nothing.
Commands BinaryFamily(Files& files)
{
    Commands list;
    auto* import = Add<SCImportBinaries>(list);
    SDInfoBinaries binary;
    binary.SetBinaryId(0);
    binary.SetAssetName(L"photo");
    binary.SetEditableFile(files.Open("photo.psd"));
    binary.SetFileTypeId(3);
    binary.SetOpenedForBinary(false);
    binary.SetStageId(2);
    // With photo.psd above, this record is given four files of different names, so a file that
    // ends up in another one's slot changes the line.
    binary.SetImportFiles(false, files.Open("photo.jpg"), files.Open("t1.jpg"), files.Open("t2.jpg"));
    import->AddBinary(binary);
    import->SetGivenVersion(false);
    auto* checkOut = Add<SCCheckOutBinaries>(list);
    checkOut->AddBinaryId(900);
    checkOut->SetReadOnly(false);
    // A negative version, which also shows that the sign survives on the wire.
    checkOut->SetVersion(-1);
    Add<SCUndoCheckoutBinaries>(list)->AddBinaryId(900);
    Add<SCDeleteBinaries>(list)->SetBinaryId(900);
    Add<SCCheckBinaryExist>(list)->AddBinaryId(900);
    auto* info = Add<SCGetBinaryInfo>(list);
    info->SetBinaryId(900);
    info->SetVersion(-1);
    Add<SCGetBinFileProperties>(list)->SetFileTypeId(3);
    Add<SCGetFileTypes>(list);
    Add<SCDownloadBinThumbnails>(list)->SetBinaryId(900);
    auto* verify = Add<SCVerifyBinaries>(list);
    // The same id is added twice, so the golden line settles how the command treats a duplicate.
    verify->AddBinaryId(900);
    verify->AddBinaryId(900);
    Add<SCGetQueriesBinaryData>(list);
    Add<SCGetBinaryInterchange>(list)->SetBinaryId(900);
    auto* virtualPath = Add<SCDownloadVirtualPath>(list);
    virtualPath->SetVirtualPathId(4);
    virtualPath->SetPath(L"ads/a.pdf");
    return list;
}

// Most of these commands take one id or no setter call at all. For the latter the line shows
// exactly what the constructor and PrepareRequest produce. No files are needed, so the parameter
// is unnamed and only keeps the signature that Family::build expects.
Commands MasterDataFamily(Files&)
{
    Commands list;
    Add<SCGetCE>(list);
    Add<SCGetCEPageStages>(list)->SetCEId(1);
    Add<SCGetEiStages>(list)->SetCEId(1);
    Add<SCGetGroupInstStages>(list)->SetCEId(1);
    Add<SCGetInstPubStages>(list)->SetCEId(1);
    Add<SCGetObjFuncStages>(list)->SetCEId(1);
    Add<SCGetValidNextEIStages>(list)->SetCEId(1);
    Add<SCGetValidNextPageStages>(list)->SetCEId(1);
    Add<SCGetVirtualPath>(list)->SetCEId(1);
    Add<SCGetDefAuxDataPublicity>(list)->SetCEId(1);
    Add<SCGetDefAuxDataEI>(list);
    Add<SCGetDefAuxDataLibraries>(list);
    Add<SCGetDefAuxDataDocuments>(list);
    Add<SCGetDefAuxDataList>(list)->SetListId(9);
    auto* instPub = Add<SCGetDefAuxDataInstPub>(list);
    instPub->SetParam(1);
    instPub->SetParam(2); // updates the int already there
    Add<SCGetActions>(list);
    Add<SCGetObjFuncClass>(list);
    Add<SCGetObjFuncTypes>(list);
    Add<SCGetPossibleObjectFunction>(list);
    Add<SCGetGeneratorsDocName>(list);
    Add<SCGetGeneratorsTaskName>(list);
    Add<SCGetUsers>(list);
    Add<SCGetDepartments>(list);
    Add<SCGetEITypes>(list);
    Add<SCGetDummyLayout>(list);
    Add<SCGetSchemas>(list);
    Add<SCGetCustomPIData>(list);
    Add<SCGetBinaryFileType>(list);
    Add<SCGetBinaryStage>(list)->SetFileTypeId(3);
    Add<SCGetAutotagTypes>(list);
    return list;
}

Commands ObjectFamily(Files&)
{
    Commands list;
    auto* create = Add<SCCreateEI>(list);
    create->SetName(L"Autotag ei");
    create->SetCreatorId(5);
    create->SetPubInstanceId(40);
    create->SetPageId(11);
    create->SetEiTypeId(2);
    create->SetFixedFlags();
    create->SetClientKind(2);
    // One filter serves two commands, so a difference between their parameters comes from the
    // commands and not from the input. Unlike the filter in LibraryFamily it has the aux data flag
    // set and a second value.
    SDFilterParameter filter;
    filter.SetOperatorId(1);
    filter.SetPropertyId(2);
    filter.SetAuxData(true);
    filter.SetPropertyType(3);
    // The numbers go in as text; the type shown in the golden line tells how the filter writes
    // them for property type 3.
    filter.SetValue(L"1.5");
    filter.SetSecondValue(L"2.5");
    filter.SetFilterKey("Ei.Width");
    Add<SCGetEIs>(list)->AddFilter(filter);
    Add<SCGetTemplates>(list)->AddFilter(filter);
    auto* sequence = Add<SCModifyContentSequence>(list);
    sequence->SetObjectType(6);
    sequence->SetObjectId(21);
    sequence->SetTargetId(22);
    auto* task = Add<SCAssignTask>(list);
    task->SetTaskId(3);
    task->SetReceiverId(5);
    // SCSetProperty appears three times because its value can take different forms: a text, a text
    // holding "true" under another type number, and an aux data record. The third also has two
    // object ids, so its id list has more than one entry.
    auto* property = Add<SCSetProperty>(list);
    property->SetObjectType(6);
    property->AddObjectId(21);
    property->SetPropertyKey("Ei.ItemName");
    property->SetValue(1, L"New name");
    auto* flag = Add<SCSetProperty>(list);
    flag->SetObjectType(6);
    flag->AddObjectId(21);
    flag->SetPropertyKey("Ei.Flag");
    flag->SetValue(5, L"true");
    auto* aux = Add<SCSetProperty>(list);
    aux->SetObjectType(6);
    aux->AddObjectId(21);
    aux->AddObjectId(22);
    aux->SetPropertyKey("Ei.Aux");
    SDPropAuxData auxValue;
    auxValue.SetAuxDataId(31);
    auxValue.SetDoubleValue(0.25);
    aux->SetAuxDataValue(auxValue);
    SDObjectStageInfo stage(11, 5);
    stage.SetStageId(4);
    Add<SCGetObjectStageInfo>(list)->AddObject(stage);
    Add<SCCheckDeletedObjects>(list)->AddObject(21, 6);
    auto* exportGroup = Add<SCExportGroup>(list);
    exportGroup->SetExportGroupId(8);
    exportGroup->SetObjectType(3);
    exportGroup->SetObjectId(40);
    exportGroup->SetModelValue(1);
    auto* presets = Add<SCGetPresets>(list);
    presets->SetPresetId(0);
    presets->SetWithoutFiles(true);
    auto* setPresets = Add<SCSetPresets>(list);
    setPresets->SetPresetId(6);
    setPresets->SetPresetName(L"Press");
    // The value contains angle brackets. The patterns in Compact stop at an opening bracket, so
    // the short form works only as long as such characters are not written raw. The content given
    // to SCImportContent in CoreFamily tests the same point.
    setPresets->SetFileContents("<<>>");
    return list;
}

Commands QueryFamily(Files&)
{
    Commands list;
    auto* queries = Add<SCGetQueries>(list);
    queries->SetQueryUserId(5);
    queries->SetFlag(false);
    queries->AddObjectKind(5);
    queries->AddObjectKind(6);
    Add<SCGetQueryDef>(list)->SetQueryId(12);
    auto* execute = Add<SCExecuteQuery>(list);
    execute->SetQueryId(12);
    execute->SetDocumentId(301);
    execute->SetDocumentNumber(-2);
    // Passes several ids with one shared object type in a single call.
    execute->SetSelectedObjects({17, 18}, 6);
    execute->SetSlot6(0);
    execute->SetRowLimit(500);
    execute->SetSlot8(true);
    execute->SetSlot9();
    SDQueryParameter parameter;
    parameter.SetNumber(2.5);
    execute->AddParameter(parameter);
    auto* load = Add<SCLoadFilter>(list);
    load->SetFilterUserId(5);
    load->SetObjectKind(6);
    load->SetFlag(false);
    SDFilter filter;
    filter.SetName(L"Mine");
    filter.SetUserId(5);
    filter.SetObjectKind(6);
    filter.SetCurrent(true);
    filter.SetSelected(false);
    // The first row has nothing but an operator id of 0, the second also has a key and a value, so
    // one line covers both a bare and a filled condition.
    std::vector<SDDefFilter> rows(2);
    rows[0].SetOperatorId(0);
    rows[1].SetOperatorId(3);
    rows[1].SetFilterKey("Ei.Name");
    rows[1].SetValue(L"x");
    filter.SetConditions(rows, 0);
    Add<SCSaveFilter>(list)->AddFilter(filter);
    Add<SCDeleteFilter>(list)->SetFilterId(2);
    SDUserPref pref(39, 0, 0, L"panel.ei");
    Add<SCGetUserPref>(list)->AddPref(pref);
    auto* set = Add<SCSetUserPref>(list);
    // Three preferences with a double, an int and a string value in one command, so the line shows
    // the wire type of each. The string form takes a text key in place of the two numbers of the
    // others.
    set->AddDoublePref(23, 1, 2, 0.5);
    set->AddIntPref(25, 1, 2, 7);
    set->AddStringPref(39, L"panel.ei", L"open");
    return list;
}

// Collects the commands that fit no other family, several of them without any setter call.
Commands CoreFamily(Files& files)
{
    Commands list;
    auto* contents = Add<SCPutContentFiles>(list);
    contents->SetObjectType(6);
    contents->SetObjectId(21);
    // One content is attached as a file and the next is given by name only, so the line shows both
    // ways side by side.
    contents->AddContentFile(files.Open("c21.xml"));
    contents->AddContentName(L"c20.xml");
    Add<SCGetUserPrivileges>(list)->SetPrivilegesUserId(5);
    Add<SCGetPreferences>(list);
    auto* del = Add<SCDeleteObjects>(list);
    del->SetObjectType(6);
    del->AddObjectId(21);
    del->SetFlag(true);
    auto* login = Add<SCLogin>(list);
    login->SetClientKind(2);
    login->SetMachineId(L"m-1");
    login->SetUserName(L"ana");
    login->SetPassword(L"secret");
    // Takes no argument, so the numbers come from the class itself. If they change there, the
    // login line in core.txt has to change with them.
    login->SetClientVersionNumbers();
    Add<SCLogout>(list);
    Add<SCMakePDF>(list);
    auto* engine = Add<SCRegisterEngine>(list);
    engine->SetClientEngine(false);
    engine->SetHost("127.0.0.1");
    engine->SetPort(8081);
    Add<SCUnregisterEngine>(list)->SetEngineId(3);
    auto* schema = Add<SCGetSchemaAndContent>(list);
    schema->SetObjectId(21);
    schema->SetObjectType(6);
    auto* put = Add<SCPutDocument>(list);
    SDInfoDoc doc;
    doc.SetDocumentId(301);
    put->SetInfoDoc(doc);
    put->SetClientKind(4);
    put->AddExtraId(1);
    put->SetFlag5(true);
    put->SetSlot7(0);
    put->SetPutFlag(false);
    Add<SCCreateDocPages>(list);
    Add<SCApplyDocPages>(list);
    Add<SCMakeDocumentPDF>(list);
    auto* preview = Add<SCUploadDocumentPreview>(list);
    preview->SetPreviewFile(files.Open("preview.pdf"));
    preview->SetPreviewUserId(5);
    Add<SCGetPagePrintPreset>(list)->SetPageId(11);
    auto* undo = Add<SCUndoGetDocuments>(list);
    undo->AddEiId(21);
    undo->SetAnyCheckedOut(true);
    undo->SetAnyFlag13(false);
    undo->SetClientKind(4);
    auto* importContent = Add<SCImportContent>(list);
    importContent->SetObjectId(21);
    importContent->SetObjectType(6);
    importContent->SetContent("<a/>");
    Add<SCExecuteDynamicQuery>(list);
    Add<SCPlaceEis>(list);
    Add<SCGetEiType>(list)->SetEiId(21);
    Add<SCMakeRelatedEditor>(list);
    Add<SCMergeRelatedInDesignDoc>(list);
    Add<SCApplyPasteDocBoxes>(list);
    auto* boxes = Add<SCRegisterDocBoxes>(list);
    SDCreateEI box;
    box.SetFoundEiId(8);
    boxes->AddBox(box);
    boxes->SetClientKind(4);
    boxes->SetDocumentId(301);
    return list;
}

// Ties a builder to its expected lines. The name is used both to find the golden file and as the
// suffix of the test name, so it may contain only letters, digits and underscores, as GoogleTest
// requires.
struct Family {
    const char* name;
    std::function<Commands(Files&)> build;
};

// Needs no state of its own; each family is built inside the test body, with its own temporary
// folder.
class CatalogueWire : public testing::TestWithParam<Family> {};

TEST_P(CatalogueWire, RequestsMatchGoldenParameters)
{
    // Declared before the commands, so it is destroyed after them and the folder outlives every
    // command that was given a file from it.
    Files files;
    Commands commands = GetParam().build(files);
    const std::vector<std::string> golden = GoldenLines(GetParam().name);
    // All actual lines are gathered before the count is checked, so a wrong count prints the
    // complete output and the extra or absent line can be found.
    std::ostringstream all;
    for (auto& command : commands)
        all << Wire(*command) << '\n';
    // Has to stop the test, since the loop below uses the same index for both lists and would read
    // past the end of a shorter golden list.
    ASSERT_EQ(golden.size(), commands.size()) << all.str();
    // A mismatch does not stop the loop, so one run reports every differing command of the family.
    // The text compared here comes from the second Wire call on each command.
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(Wire(*commands[i]), golden[i]) << "command " << commands[i]->GetCommandId();
    // Comes after the last Wire call, because writing a request and collecting its DIME types both
    // use the attachments.
    for (auto& command : commands)
        ReleaseAttachments(command->GetParams());
}

// Runs the test once per family. The lambda replaces the default index in the test name by the
// family name, so a single family can be picked with a filter ending in /checkout. A new family
// needs an entry here as well as its golden file.
INSTANTIATE_TEST_SUITE_P(Families, CatalogueWire,
                         testing::Values(Family{"checkout", CheckOutFamily}, Family{"checkin", CheckInFamily},
                                         Family{"libraries", LibraryFamily}, Family{"binaries", BinaryFamily},
                                         Family{"masterdata", MasterDataFamily}, Family{"objects", ObjectFamily},
                                         Family{"queries", QueryFamily}, Family{"core", CoreFamily}),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

} // namespace

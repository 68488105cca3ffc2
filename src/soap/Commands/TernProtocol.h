// The numbers of the server protocol that the plug-ins name: object kinds, document
// kinds, EI types, privilege ids and the order ids of the local service. A number of
// the protocol is spelled here once and named everywhere else.
#pragma once
#include <cstdint>

// Object type codes of server objects.
enum TernObjectType {
    kObjNone = 0,
    kObjPublication = 1,
    kObjInstanceGroup = 2,
    kObjInstancePub = 3,
    kObjObjFunc = 4,
    kObjPage = 5,
    kObjEi = 6,
    kObjDocument = 7,
    kObjLibrary = 8,
    kObjAd = 9,
    kObjFolder = 10,
    kObjAdvancePage = 11,
    kObjTask = 12,
    kObjUser = 13,
    kObjDepartment = 14,
    kObjAuxDataInstPut = 15,
    kObjBinary = 16,
    kObjAuxDataBinary = 17,
    kObjSketch = 18,
};

namespace tern {

// Kinds of the documents the server keeps (a document's kind field).
namespace doc {
constexpr int32_t kPages = 1;      // a layout document of pages
constexpr int32_t kKind3 = 3;      // the document model's kind 3
constexpr int32_t kStyles = 9;     // a styles document
constexpr int32_t kPackage = 10;   // a content package
} // namespace doc

// EI types (an EI's type id).
namespace eitype {
constexpr int32_t kPage = 1;             // the EI of a page
constexpr int32_t kAutotag = 2;          // an EI made by the autotag engine
constexpr int32_t kHighestInternal = 100; // types up to this id are internal
} // namespace eitype

// Privilege ids, checked through TernPrivileges.
namespace priv {
constexpr int kCheckOutDocument = 10;
constexpr int kCheckOutDocumentReadOnly = 13;
constexpr int kInstanceGroupStage = 19;
constexpr int kInstancePubStage = 24;
constexpr int kObjFuncStage = 27;
constexpr int kReorderPages = 35;
constexpr int kRemoveEi = 50;
constexpr int kCreateEi = 52;
constexpr int kEditLayout = 54;      // layout commands of a managed document
constexpr int kFormatText = 55;      // text formatting of a managed document
constexpr int kEditPages = 56;       // page commands of a managed document
constexpr int kUnlockOnCheckIn = 57;
constexpr int kPageStage = 104;
constexpr int kTaskObsolete = 605;
constexpr int kPresets = 620;
constexpr int kEditProperties = 1007;
constexpr int kImportBinary = 1050;
constexpr int kCheckInBinary = 1051;
constexpr int kDeleteBinary = 1052;
constexpr int kUndoOthersBinaryCheckOut = 1055;
constexpr int kImportDocStyles = 1083;
constexpr int kContentPalette = 1084;
constexpr int kUnmarkContent = 1085;
constexpr int kObjFuncTrackChanges = 1086;
constexpr int kObjectPropertyPalette = 1087;
constexpr int kCheckOutLibrary = 1088;
constexpr int kCheckOutLibraryReadOnly = 1089;
constexpr int kImportLibrary = 1090;
constexpr int kEditLibrary = 1091;
constexpr int kDeleteLibrary = 1092;
constexpr int kChannels = 1093;
constexpr int kEditDocument = 1095;
constexpr int kEiStage = 1100;
constexpr int kRenameSketch = 1103;
constexpr int kInstancePubPrice = 1105;
constexpr int kManualNumbering = 1106;
constexpr int kCopyNumber = 1107;
constexpr int kInstancePubNumFolio = 1108;
constexpr int kAssetPanel = 1114;
constexpr int kReorderContents = 1116;
constexpr int kEditLockedEi = 1121;
constexpr int kCheckInWithProblems = 1122;
constexpr int kAddTaggedRefused = 1123;
constexpr int kEiState = 1124;
constexpr int kContinueTag = 1125;
constexpr int kBinaryStage = 1129;
constexpr int kBinaryFileType = 1130;
constexpr int kRemoveBoxes = 1133;
constexpr int kInstancePubDummyLayout = 1136;
} // namespace priv

// Order ids of the local service (an order's type).
namespace order {
constexpr int32_t kCheckOut = 1;
constexpr int32_t kCheckIn = 2;
constexpr int32_t kUndoCheckOut = 18;
constexpr int32_t kCheckOutDocStyles = 23;
constexpr int32_t kGetInfoDoc = 23;
constexpr int32_t kImportDoc = 24;
constexpr int32_t kShowVersionDoc = 27;
constexpr int32_t kCheckInDocStyles = 28;
constexpr int32_t kImportDocStyles = 29;
constexpr int32_t kCloseSession = 30;
constexpr int32_t kBookDocument = 31;
} // namespace order

} // namespace tern

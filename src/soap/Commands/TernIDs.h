// Numeric IDs through which the two plug-ins meet on host objects. TernCore's
// IDs lie in the prefix 0xC1A00, TernDesk's in 0x186200.
#pragma once
#include "core/HostIds.h"

namespace tern {

// The low byte of the prefix is zero and the offsets below stay under 0x100, so an offset can be
// read straight off the last two digits: 0xC1A00 + 0x28 is 0xC1A28. An offset of 0x100 or more
// would leave this block.
constexpr uint32_t kTernCorePrefix = 0xC1A00;
// Offsets may repeat between the two plug-ins because the prefixes keep them apart: offset 0x03
// gives 0xC1A03 with the one and 0x186203 with the other.
constexpr uint32_t kTernDeskPrefix = 0x186200;

// ---- TernCore: interfaces on the session's workspace
constexpr host::InterfaceID IID_ITERNLOGINDATA{kTernCorePrefix + 0x28};
constexpr host::InterfaceID IID_ITERNMODELUTILS{kTernCorePrefix + 0x34};
constexpr host::InterfaceID IID_ITERNTAGUTILS{kTernCorePrefix + 0x35};
constexpr host::InterfaceID IID_ITERNCONTENTMANAGER{kTernCorePrefix + 0x36};
constexpr host::InterfaceID IID_ITERNEICONTENTMANAGER{kTernCorePrefix + 0x39};
// The lines are grouped by the object that carries the interface and not by number, so 0x37
// follows 0x39 here. Search all the interface IDs before taking a new number; the last line of a
// group does not tell which is free.
constexpr host::InterfaceID IID_ITERNPRIVILEGES{kTernCorePrefix + 0x37};
constexpr host::InterfaceID IID_ITERNCHECKINMESSAGE{kTernCorePrefix + 0x2A};
constexpr host::InterfaceID IID_ITERNKILLUSERMESSAGE{kTernCorePrefix + 0x3E};
// Numbers are unique within one kind of ID, not across kinds: 0xC1A09 is also the class ID
// kOvLxDataTagTextAttrBoss. When looking for a clash, compare interfaces with interfaces, classes
// with classes and implementations with implementations.
constexpr host::InterfaceID IID_IOVLXPREFERENCES{kTernCorePrefix + 0x09};

// ---- TernCore: interfaces on the session
constexpr host::InterfaceID IID_ITERNENGINEIDLETASK{kTernCorePrefix + 0x2B};

// ---- TernCore: interfaces on documents, pages, spreads, stories and the selection
constexpr host::InterfaceID IID_IOVPAGEDATA{kTernCorePrefix + 0x03};
constexpr host::InterfaceID IID_IOVANNOTDATAPERSIST{kTernCorePrefix + 0x1E};
constexpr host::InterfaceID IID_IOVTRANSDOCDATA{kTernCorePrefix + 0x29};
constexpr host::InterfaceID IID_IOVTRANSPAGEDATA{kTernCorePrefix + 0x2C};
constexpr host::InterfaceID IID_ITERNDOCFLAGS{kTernCorePrefix + 0x2E};
constexpr host::InterfaceID IID_ILXDATABASEOBSERVER{kTernCorePrefix + 0x2D};
constexpr host::InterfaceID IID_ITERNEDTSTORYOBSERVER{kTernCorePrefix + 0x32};
constexpr host::InterfaceID IID_IOVLXTEXTSUITE{kTernCorePrefix + 0x33};
constexpr host::InterfaceID IID_ILXITEMSUITE{kTernCorePrefix + 0x38};
constexpr host::InterfaceID IID_ITERNTEXTMODELBLACKBOX{kTernCorePrefix + 0x3D};
constexpr host::InterfaceID IID_ITERNINSPOINTDATAATTR{kTernCorePrefix + 0x3F};
constexpr host::InterfaceID IID_IOVLXDATATAGTEXTATTR{kTernCorePrefix + 0x06};
// The layer, document and page interfaces take the consecutive numbers 0x25 to 0x27. The similarly
// named implementations are 0x81 to 0x83, so a number does not lead from an interface to its
// implementation.
constexpr host::InterfaceID IID_ITERNAUTOTAGLAYERBLACKBOX{kTernCorePrefix + 0x25};
constexpr host::InterfaceID IID_ITERNAUTOTAGDOCBLACKBOX{kTernCorePrefix + 0x26};
constexpr host::InterfaceID IID_ITERNAUTOTAGPAGEBLACKBOX{kTernCorePrefix + 0x27};
constexpr host::InterfaceID IID_IOVXMLSNAPSHOTINTERFACE{kTernCorePrefix + 0x31};
constexpr host::InterfaceID IID_ITERNIDCOMMANDSDATAMANAGER{kTernCorePrefix + 0x3C};
// Protocol of the lazy notifications of TernCore's commands on a document.
constexpr host::InterfaceID IID_ITERNIDCOMMANDSNOTIFY{kTernCorePrefix + 0x3B};
// Consecutive with the next line, since 0x2F + 1 is 0x30 in hexadecimal.
constexpr host::InterfaceID IID_ITERNSPREADAUTOTAGDATA{kTernCorePrefix + 0x2F};
constexpr host::InterfaceID IID_ITERNPAGEAUTOTAGDATA{kTernCorePrefix + 0x30};
// 0x1F also serves as the class ID kOvLxSetContinueTagCmdBoss, which is no clash because the kinds
// differ.
constexpr host::InterfaceID IID_IHIDTXTMODEL{kTernCorePrefix + 0x1F};
// Command data of the hidden-text copy command: the target story's UIDRef.
constexpr host::InterfaceID IID_IHIDTXTCOPYCMDDATA{kTernCorePrefix + 0x21};

// ---- TernCore: classes
constexpr host::ClassID kOvLxDataTagTextAttrBoss{kTernCorePrefix + 0x09};
constexpr host::ClassID kTernInsPointAttrBoss{kTernCorePrefix + 0x5B};
constexpr host::ClassID kOvDataConversionProviderBoss{kTernCorePrefix + 0xB0};
constexpr host::ClassID kNewEiFromLibraryCmdBoss{kTernCorePrefix + 0x56};
// The six classes of this family run from 0x47 to 0x4C, with the four commands at the end. Each
// command implementation lies 0x2E above its class, as 0x49 and 0x77 do, but the model is only
// 0x28 away, so look the pairs up by name.
constexpr host::ClassID kHidTxtModelBoss{kTernCorePrefix + 0x47};
constexpr host::ClassID kHidTxtMementoBoss{kTernCorePrefix + 0x48};
constexpr host::ClassID kHidTxtModelCreateCmdBoss{kTernCorePrefix + 0x49};
constexpr host::ClassID kHidTxtModelModifyTextCmdBoss{kTernCorePrefix + 0x4A};
constexpr host::ClassID kHidTxtModelDeleteCmdBoss{kTernCorePrefix + 0x4B};
constexpr host::ClassID kHidTxtModelCopyCmdBoss{kTernCorePrefix + 0x4C};
// Preference commands (each carries IOvLxPreferences as its data).
constexpr host::ClassID kOvLxSetTagHilitedCmdBoss{kTernCorePrefix + 0x0B};
// The numbers of this group rise with gaps, and the gaps are partly in use: 0x47 to 0x4C, between
// 0x44 and 0x4D, belong to the hidden-text classes.
constexpr host::ClassID kOvLxSetContinueTagCmdBoss{kTernCorePrefix + 0x1F};
constexpr host::ClassID kOvLxSetShowUntaggedTextCmdBoss{kTernCorePrefix + 0x21};
constexpr host::ClassID kOvLxSetShowRedPageCmdBoss{kTernCorePrefix + 0x30};
constexpr host::ClassID kOvLxSetShowAnnotLayerCmdBoss{kTernCorePrefix + 0x3A};
constexpr host::ClassID kOvLxSetAnnotDefaultValuesCmdBoss{kTernCorePrefix + 0x44};
constexpr host::ClassID kOvLxSetShowInsertionPointsCmdBoss{kTernCorePrefix + 0x4D};
constexpr host::ClassID kOvLxSetShowAutotagLayerCmdBoss{kTernCorePrefix + 0x4F};

// ---- TernCore: implementations (fixed: documents store persistent ones by ID)
constexpr host::ImplementationID kTernLoginDataModelImpl{kTernCorePrefix + 0x84};
// Its class is listed far below with the offset 0x60; class and implementation have separate
// numbers and both must be kept.
constexpr host::ImplementationID kTernMStartupShutdownImpl{kTernCorePrefix + 0x88};
constexpr host::ImplementationID kTernEngineIdleTaskImpl{kTernCorePrefix + 0x8A};
constexpr host::ImplementationID kTernContentManagerImpl{kTernCorePrefix + 0x9A};
constexpr host::ImplementationID kTernEIContentManagerImpl{kTernCorePrefix + 0x9E};
constexpr host::ImplementationID kTernPrivilegesModelImpl{kTernCorePrefix + 0x9B};
constexpr host::ImplementationID kTernCheckinMessageImpl{kTernCorePrefix + 0x89};
constexpr host::ImplementationID kTernKillUserMessageImpl{kTernCorePrefix + 0xA4};
// Where a document holds such an ID, a changed number would no longer match what was saved. For
// the same reason a number given up should not go to another implementation, because old documents
// would then find the wrong one.
constexpr host::ImplementationID kOvPageDataPersistImpl{kTernCorePrefix + 0x07};
constexpr host::ImplementationID kTernTextModelDataPersistImpl{kTernCorePrefix + 0xA2};
constexpr host::ImplementationID kOvTransDocDataImpl{kTernCorePrefix + 0x85};
constexpr host::ImplementationID kOvTransPageDataImpl{kTernCorePrefix + 0x8B};
constexpr host::ImplementationID kTernModelUtilsImpl{kTernCorePrefix + 0x98};
constexpr host::ImplementationID kTernTagUtilsImpl{kTernCorePrefix + 0x99};
// 0xC1A14 is at the same time the value of kOvKdMathDataBlackBoxKey, which is a plain key and not
// an implementation ID.
constexpr host::ImplementationID kOvLxDataTagTextAttrImpl{kTernCorePrefix + 0x14};
constexpr host::ImplementationID kTernInsPointDataAttrImpl{kTernCorePrefix + 0xA8};
constexpr host::ImplementationID kOvDataConversionProviderImpl{kTernCorePrefix + 0x38};
constexpr host::ImplementationID kTernAutotagDataPersistImpl{kTernCorePrefix + 0x81};
constexpr host::ImplementationID kTernAutotagDocDataPersistImpl{kTernCorePrefix + 0x82};
constexpr host::ImplementationID kTernAutotagPageDataPersistImpl{kTernCorePrefix + 0x83};
constexpr host::ImplementationID kOvXMLSnapshotInterfaceImpl{kTernCorePrefix + 0x94};
constexpr host::ImplementationID kNewEiFromLibraryCmdImpl{kTernCorePrefix + 0xA0};
constexpr host::ImplementationID kTernIDCommandsDataManagerImpl{kTernCorePrefix + 0xA1};
constexpr host::ImplementationID kOvAnnotDataPersistImpl{kTernCorePrefix + 0x61};
constexpr host::ImplementationID kTernSpreadAutotagDataImpl{kTernCorePrefix + 0x8E};
constexpr host::ImplementationID kTernPageAutotagDataImpl{kTernCorePrefix + 0x8F};
constexpr host::ImplementationID kOvLxTxtAttrReportImpl{kTernCorePrefix + 0x18};
constexpr host::ImplementationID kTernInsPointAttrReportImpl{kTernCorePrefix + 0xA9};
constexpr host::ImplementationID kOvLxPreferencesImpl{kTernCorePrefix + 0x1A};
// The eight command implementations follow the order of their classes but not at a fixed distance:
// 0x0B pairs with 0x1B, which is 0x10 higher, while 0x4F pairs with 0x80, which is 0x31 higher.
constexpr host::ImplementationID kOvLxSetTagHilitedCmdImpl{kTernCorePrefix + 0x1B};
constexpr host::ImplementationID kOvLxSetContinueTagCmdImpl{kTernCorePrefix + 0x3B};
constexpr host::ImplementationID kOvLxSetShowUntaggedTextCmdImpl{kTernCorePrefix + 0x3F};
constexpr host::ImplementationID kOvLxSetShowRedPageCmdImpl{kTernCorePrefix + 0x4E};
constexpr host::ImplementationID kOvLxSetShowAnnotLayerCmdImpl{kTernCorePrefix + 0x5E};
constexpr host::ImplementationID kOvLxSetAnnotDefaultValuesCmdImpl{kTernCorePrefix + 0x69};
constexpr host::ImplementationID kOvLxSetShowInsertionPointsCmdImpl{kTernCorePrefix + 0x7F};
constexpr host::ImplementationID kOvLxSetShowAutotagLayerCmdImpl{kTernCorePrefix + 0x80};
constexpr host::ImplementationID kCOvLxTextPostProcessImpl{kTernCorePrefix + 0x92};
constexpr host::ImplementationID kCOvLxTextPreProcessImpl{kTernCorePrefix + 0x93};
// The hidden-text implementations fill 0x6F to 0x7A without a gap, so another one for this family
// needs a number from elsewhere.
constexpr host::ImplementationID kHidTxtModelImpl{kTernCorePrefix + 0x6F};
constexpr host::ImplementationID kHidTxtStoryThreadDictImpl{kTernCorePrefix + 0x70};
constexpr host::ImplementationID kHidTxtStoryThreadImpl{kTernCorePrefix + 0x71};
constexpr host::ImplementationID kHidTxtOwnedItemImpl{kTernCorePrefix + 0x72};
constexpr host::ImplementationID kHidTxtMementoImpl{kTernCorePrefix + 0x73};
constexpr host::ImplementationID kHidTxtParcelListImpl{kTernCorePrefix + 0x74};
constexpr host::ImplementationID kHidTxtParcelListDataImpl{kTernCorePrefix + 0x75};
constexpr host::ImplementationID kHidTxtParcelListComposerImpl{kTernCorePrefix + 0x76};
constexpr host::ImplementationID kHidTxtModelCreateCmdImpl{kTernCorePrefix + 0x77};
constexpr host::ImplementationID kHidTxtModelModifyTextCmdImpl{kTernCorePrefix + 0x78};
constexpr host::ImplementationID kHidTxtModelDeleteCmdImpl{kTernCorePrefix + 0x79};
constexpr host::ImplementationID kHidTxtModelCopyCmdImpl{kTernCorePrefix + 0x7A};
constexpr host::ImplementationID kCOvLxTextSuiteASBImpl{kTernCorePrefix + 0x96};
constexpr host::ImplementationID kCOvLxTextSuiteCSBImpl{kTernCorePrefix + 0x97};
// TernDesk has implementations whose names differ only by the missing "Model". There the responder
// comes first, at 0x186203, and the service provider second, at 0x186204; here the provider is
// 0x86 and the responder 0x87.
constexpr host::ImplementationID kModelDocWchServiceProviderImpl{kTernCorePrefix + 0x86};
constexpr host::ImplementationID kModelDocWchResponderImpl{kTernCorePrefix + 0x87};
constexpr host::ImplementationID kLxDatabaseObserverImpl{kTernCorePrefix + 0x8C};
constexpr host::ImplementationID kLxDocObserverImpl{kTernCorePrefix + 0x8D};
constexpr host::ImplementationID kTernEdtStoryObserverImpl{kTernCorePrefix + 0x95};
constexpr host::ImplementationID kOvLxImgTagScriptProviderImpl{kTernCorePrefix + 0x90};
constexpr host::ImplementationID kOvLxScriptProviderImpl{kTernCorePrefix + 0x91};
// The script provider numbers are not one run: 0xA4, between this line and the next, belongs to
// kTernKillUserMessageImpl.
constexpr host::ImplementationID kTernAppScriptProviderImpl{kTernCorePrefix + 0xA3};
constexpr host::ImplementationID kTernMathmlScriptProviderImpl{kTernCorePrefix + 0xA5};
constexpr host::ImplementationID kTernDocScriptProviderImpl{kTernCorePrefix + 0xA6};
constexpr host::ImplementationID kTernPageScriptProviderImpl{kTernCorePrefix + 0xA7};
constexpr host::ImplementationID kLxItemSuiteASBImpl{kTernCorePrefix + 0x9C};
constexpr host::ImplementationID kLxItemSuiteLayoutCSBImpl{kTernCorePrefix + 0x9D};
// TernCore's start-up service class.
constexpr host::ClassID kTernMStartupShutdownBoss{kTernCorePrefix + 0x60};
// TernCore's script providers (service providers of the host's scripting).
constexpr host::ClassID kOvLxImgTagScriptProviderBoss{kTernCorePrefix + 0xC0};
// The script provider classes run from 0xC0 to 0xC5 in the same order as their implementations,
// which are 0x90, 0x91, 0xA3, 0xA5, 0xA6 and 0xA7.
constexpr host::ClassID kOvLxScriptProviderBoss{kTernCorePrefix + 0xC1};
constexpr host::ClassID kTernAppScriptProviderBoss{kTernCorePrefix + 0xC2};
constexpr host::ClassID kTernMathmlScriptProviderBoss{kTernCorePrefix + 0xC3};
constexpr host::ClassID kTernDocScriptProviderBoss{kTernCorePrefix + 0xC4};
// The highest offset in use under this prefix, still well inside the block that ends at 0xFF.
constexpr host::ClassID kTernPageScriptProviderBoss{kTernCorePrefix + 0xC5};
// TernCore's text command processors (service providers of the host's text commands).
constexpr host::ClassID kTernTextPostProcessBoss{kTernCorePrefix + 0xB4};
// The post-processor has the lower number, 0xB4, and the pre-processor 0xB5. The implementations
// keep that order with 0x92 and 0x93.
constexpr host::ClassID kTernTextPreProcessBoss{kTernCorePrefix + 0xB5};
constexpr host::ClassID kModelDocWchResponderBoss{kTernCorePrefix + 0xB8};

// ---- TernCore: keys of the black-box data on documents and page items
constexpr int32_t kOvKdDocDataBlackBoxKey = kTernCorePrefix + 0x00;
// The keys are signed integers, unlike the prefix. 0xC1A01 is 793089, far below the int32_t limit,
// so the conversion keeps the value.
constexpr int32_t kOvKdItemDataBlackBoxKey = kTernCorePrefix + 0x01;
// The local users of a document (written by TernDesk).
constexpr int32_t kOvLocalLoginBlackBoxKey = kTernCorePrefix + 0x0A;
// Keys count their offsets on their own, so they may equal an ID above but must differ from one
// another.
constexpr int32_t kOvKdMathDataBlackBoxKey = kTernCorePrefix + 0x14;

// ---- TernDesk
// The error string service: its class and implementation.
constexpr host::ClassID kOvLxStringServiceBoss{kTernDeskPrefix + 0x01};
// From here on the other prefix applies, which makes this 0x18621E. A line copied from the
// TernCore part needs its prefix changed as well as its offset.
constexpr host::ImplementationID kOvLxStringServiceImpl{kTernDeskPrefix + 0x1E};
constexpr host::ImplementationID kLxCommandInterceptorImpl{kTernDeskPrefix + 0x0D};
// The idle task, an add-in of the session.
constexpr host::InterfaceID IID_IOVIDLETASK{kTernDeskPrefix + 0x00};
constexpr host::ImplementationID kOvIdleTaskImpl{kTernDeskPrefix + 0x02};
// The responders to document and link signals: their classes and implementations.
constexpr host::ClassID kDocWchResponderBoss{kTernDeskPrefix + 0x03};
// Class and implementation share 0x186203 here; the type of the constant tells them apart.
constexpr host::ImplementationID kDocWchResponderImpl{kTernDeskPrefix + 0x03};
constexpr host::ImplementationID kDocWchServiceProviderImpl{kTernDeskPrefix + 0x04};
constexpr host::ClassID kCusDtLnkResponderBoss{kTernDeskPrefix + 0x21};
// The service provider has 0x20, while the responder implementation on the next line shares 0x21
// with the class.
constexpr host::ImplementationID kCusDtLnkRespServiceProviderImpl{kTernDeskPrefix + 0x20};
constexpr host::ImplementationID kCusDtLnkLinkResponderImpl{kTernDeskPrefix + 0x21};
// The start-up and shut-down service: its class and implementation.
constexpr host::ClassID kOvStartupShutdownBoss{kTernDeskPrefix + 0x60};
// Offset 0x00 makes this the bare prefix 0x186200, a valid number that is also in use as the
// interface ID IID_IOVIDLETASK.
constexpr host::ImplementationID kOvStartupShutdownImpl{kTernDeskPrefix + 0x00};
// The action component (on its class, which also takes over host action 0x1814) and the
// action filter that routes that action to it.
constexpr host::ClassID kTernActionComponentBoss{kTernDeskPrefix + 0x04};
// Class and implementation differ here, 0x04 and 0x0C. The implementation numbered 0x04 is
// kDocWchServiceProviderImpl.
constexpr host::ImplementationID kLxActionComponentImpl{kTernDeskPrefix + 0x0C};
constexpr host::ClassID kTernActionFilterBoss{kTernDeskPrefix + 0x80};
// Shares 0x80 with its class, the highest offset in use under the TernDesk prefix.
constexpr host::ImplementationID kTernActionFilterImpl{kTernDeskPrefix + 0x80};
// The suppressed-UI service: its class and implementation.
constexpr host::ClassID kSuppUISuppressedUIBoss{kTernDeskPrefix + 0x0E};
constexpr host::ImplementationID kSuppUISuppressedUIImpl{kTernDeskPrefix + 0x0E};
// The per-document annotation and autotag services (sidecar files, selection, region ids).
constexpr host::InterfaceID IID_ITERNAUTOTAGDOC{kTernDeskPrefix + 0x24};
constexpr host::InterfaceID IID_IOVANNOTDOC{kTernDeskPrefix + 0x1B};
// The implementations stand in the opposite order to the two interfaces above: annotation first
// with 0x59, then autotag with 0x7E, against 0x1B and 0x24 for the interfaces.
constexpr host::ImplementationID kOvAnnotDocImpl{kTernDeskPrefix + 0x59};
constexpr host::ImplementationID kTernAutotagDocImpl{kTernDeskPrefix + 0x7E};
// Text adornments: the tag marks of data-tagged text, the insertion-point marker.
constexpr host::ClassID kOvLxTagMarkAdornmentBoss{kTernDeskPrefix + 0x0A};
// An adornment class of TernDesk, 0x18625D; the text attribute class kTernInsPointAttrBoss is
// 0xC1A5B and belongs to TernCore, so the two differ in prefix as well as offset.
constexpr host::ClassID kTernInsPointAdornmentBoss{kTernDeskPrefix + 0x5D};


} // namespace tern

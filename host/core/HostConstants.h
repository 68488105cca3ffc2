// The host's own class, interface, protocol, command and signal IDs.
#pragma once

#include "core/HostIds.h"

namespace host {

// Interfaces that plug-ins implement or query on host objects.
constexpr InterfaceID IID_IUNKNOWN{0x0001};
constexpr InterfaceID IID_ISUBJECT{0x0119};
constexpr InterfaceID IID_IOBSERVER{0x011A};
constexpr InterfaceID IID_ICOMMAND{0x7101};
constexpr InterfaceID IID_IRESPONDER{0x7102};
constexpr InterfaceID IID_IK2SERVICEPROVIDER{0x7103};
constexpr InterfaceID IID_ISTARTUPSHUTDOWN{0x7104};
constexpr InterfaceID IID_IIDLETASK{0x7105};
constexpr InterfaceID IID_IDOCUMENTSIGNALDATA{0x0E1E};
constexpr InterfaceID IID_IDATABASEOBSERVER{0x7106};
constexpr InterfaceID IID_ICONVERSIONPROVIDER{0x7107};

// Notification protocols.
constexpr InterfaceID IID_IDOCUMENT_COMMANDS{0x1012}; // every command on a document, before and after
constexpr InterfaceID IID_IHIERARCHY{0x2C04};         // hierarchy changes (items added, removed, reordered)
constexpr InterfaceID IID_IPAGEITEM_CHANGES{0x2C2A};  // page items created, deleted, changed
constexpr InterfaceID IID_ISPREADLIST{0x0501};        // spreads and pages added, moved, removed
constexpr InterfaceID IID_IGEOMETRY{0x16C8};          // bounds and transforms
constexpr InterfaceID IID_ILAYERLIST{0x7110};         // document layers

// Change classes reported on IID_IPAGEITEM_CHANGES besides the command class.
constexpr ClassID kItemsCreatedChange{0x2C19};

// Built-in classes.
constexpr ClassID kSessionBoss{0x7001};
constexpr ClassID kWorkspaceBoss{0x7002};
constexpr ClassID kDocWorkspaceBoss{0x7003};
constexpr ClassID kApplicationBoss{0x7004};
constexpr ClassID kDocBoss{0x7010};
constexpr ClassID kSpreadBoss{0x7011};
constexpr ClassID kMasterSpreadBoss{0x7012};
constexpr ClassID kPageBoss{0x7013};
constexpr ClassID kDocumentLayerBoss{0x7014};
constexpr ClassID kSpreadLayerBoss{0x7015};
constexpr ClassID kSplineItemBoss{0x6201};     // rectangle, oval, polygon and graphic frame
constexpr ClassID kGroupItemBoss{0x7017};
constexpr ClassID kTextFrameBoss{0x0401};      // text frame
constexpr ClassID kImageItemBoss{0x1702};      // placed image, the child of a graphic frame
constexpr ClassID kPlacedPDFItemBoss{0x2501};  // placed PDF, the child of a graphic frame

// Built-in commands (command class = the change class observers see).
constexpr ClassID kDeleteCmdBoss{0x0F02};         // deletes page items
constexpr ClassID kDeletePageItemCmdBoss{0x0F03}; // the inner step of kDeleteCmdBoss
constexpr ClassID kDeletePageCmdBoss{0x0509};
constexpr ClassID kMovePageCmdBoss{0x050A};
constexpr ClassID kNewSpreadCmdBoss{0x7201};
constexpr ClassID kNewPageCmdBoss{0x7202};
constexpr ClassID kNewPageItemCmdBoss{0x7203};
constexpr ClassID kMoveItemsCmdBoss{0x7204};
constexpr ClassID kResizeItemsCmdBoss{0x7205};
constexpr ClassID kTransformItemsCmdBoss{0x7206};
constexpr ClassID kGroupCmdBoss{0x7207};
constexpr ClassID kUngroupCmdBoss{0x7208};
constexpr ClassID kSetLockCmdBoss{0x7209};
constexpr ClassID kSetLockPositionCmdBoss{0x720A};
constexpr ClassID kNewLayerCmdBoss{0x720B};
constexpr ClassID kSetLayerAttrCmdBoss{0x720C};
constexpr ClassID kArrangeCmdBoss{0x720D};
constexpr ClassID kSetPageAttrCmdBoss{0x720E}; // margins, master
constexpr ClassID kMoveToLayerCmdBoss{0x720F};
constexpr ClassID kMoveToSpreadLayerCmdBoss{0x7210};
constexpr ClassID kCommandSequenceBoss{0x72FF};

// Typed data keys of command data.
constexpr InterfaceID IID_IINTDATA{0x0505};
constexpr InterfaceID IID_IBOOLDATA{0x7301};
constexpr InterfaceID IID_IPOINTDATA{0x7302};
constexpr InterfaceID IID_IRECTDATA{0x7303};
constexpr InterfaceID IID_IMATRIXDATA{0x7304};
constexpr InterfaceID IID_IUIDDATA{0x7305};
constexpr InterfaceID IID_ISTRINGDATA{0x7306};
constexpr InterfaceID IID_ICLASSIDDATA{0x7307};

// Services.
constexpr ServiceID kStartupShutdownService{0x7401};
// The host's provider of the start-up service: a plug-in class that pairs it with
// its IStartupShutdownService implementation takes part in start-up and shut-down.
constexpr ImplementationID kStartupShutdownProviderImpl{0x7402};
// Error string services: a plug-in's provider of the texts of its error codes.
constexpr ServiceID kErrorStringService{0x7403};

// Document signals (service IDs of document responders).
constexpr ServiceID kBeforeNewDocSignal{0x0E0A};
constexpr ServiceID kDuringNewDocSignal{0x0E0B};
constexpr ServiceID kAfterNewDocSignal{0x0E0C};
constexpr ServiceID kBeforeOpenDocSignal{0x0E0D};
constexpr ServiceID kDuringOpenDocSignal{0x0E0E};
constexpr ServiceID kAfterOpenDocSignal{0x0E0F};
constexpr ServiceID kBeforeSaveDocSignal{0x0E10};
constexpr ServiceID kAfterSaveDocSignal{0x0E11};
constexpr ServiceID kBeforeSaveAsDocSignal{0x0E12};
constexpr ServiceID kAfterSaveAsDocSignal{0x0E13};
constexpr ServiceID kBeforeSaveACopyDocSignal{0x0E14};
constexpr ServiceID kAfterSaveACopyDocSignal{0x0E15};
constexpr ServiceID kBeforeCloseDocSignal{0x0E19};
constexpr ServiceID kAfterCloseDocSignal{0x0E1A};
// The user quits (File > Quit, the main window's close box), sent with no document while
// the documents are still open and the UI runs: a responder may ask the user first.
constexpr ServiceID kBeforeQuitSignal{0x0E1B};
constexpr ServiceID kNewStorySignal{0x0203};
constexpr ServiceID kStoriesRemovedSignal{0x021B};

// Link signals: raised after a link was updated from its file, naming the link.
constexpr ServiceID kAfterUpdateLinkSignal{0x8C1C};

// User-interface languages.
enum class UILanguage : int32_t { kEnglish = 1, kSpanish = 6 };

} // namespace host

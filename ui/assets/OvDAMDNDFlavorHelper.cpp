/*
 * Takes a dragged DAM binary onto a graphic frame. While the drag goes on, CouldAcceptTypes judges
 * the offered flavour and the target frame without changing the document. On the drop,
 * ProcessDragDropCommand brings the drag data into the target's handler, reads the binary id from
 * the handler's scrap data, downloads the file through the front document, places it and writes
 * the id to the frame. The two methods share no state.
 */
#include "OvDAMDNDFlavorHelper.h"

#include "DamIDs.h"
#include "IOvDAMScrapData.h"

#include "OvImplementationFactory.h"
#include "OvTranslate.h"
#include "document/KdPageItem.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/TernHostHelpers.h"

#include "core/InterfacePtr.h"
#include "ui/DragDropController.h"
#include "OvPathConv.h"

#include <filesystem>

OV_REGISTER_IMPLEMENTATION(OvDAMDNDFlavorHelper, host::IDragDropTargetFlavorHelper, tern::kOvDAMDNDFlavorHelperImpl);

host::DragDrop::TargetResponse OvDAMDNDFlavorHelper::CouldAcceptTypes(const host::IDragDropTarget* target,
                                                                      host::DataObjectIterator* iterator,
                                                                      const host::IDragDropSource*,
                                                                      const host::IDragDropController*) const
{
    // Missing arguments and a foreign flavour are turned down without a reason, as there is no
    // asset to talk about.
    if (!iterator || !target) return host::DragDrop::kWontAcceptTargetResponse;
    const host::DragDrop::DataExchangeResponse response = iterator->DataExists(tern::kDAMFlavor);
    if (response != host::DragDrop::kCanProvide) return host::DragDrop::kWontAcceptTargetResponse;
    // A refusal says why, for the host to show at the pointer.
    const auto refuse = [](const wchar_t* why) {
        host::DragDrop::TargetResponse r;
        r.reason = Translate(why);
        return r;
    };
    const host::UIDRef frame = target->GetTargetRef();
    if (frame.IsNull()) return refuse(L"Drop the asset on a graphic frame.");
    const KdPageItem item(frame);
    // Asked before the general test so that a text frame gets the more precise message.
    if (item.IsTextFrame()) return refuse(L"A text frame does not take an asset: drop it on a graphic frame.");
    if (!item.IsGraphicFrame()) return refuse(L"Only a graphic frame takes an asset.");
    return {response, host::DragDrop::kDropCopy, {}};
}

host::ErrorCode OvDAMDNDFlavorHelper::ProcessDragDropCommand(host::IDragDropTarget* target,
                                                             host::IDragDropController* controller,
                                                             host::DragDrop::DragDropCommand command)
{
    if (command != host::DragDrop::kDropCommand || !target || !controller) return host::kFailure;
    // Has to precede the query below: the binary id is read from the handler that this call fills.
    if (controller->InternalizeDrag(tern::kDAMFlavor, 0) != host::kSuccess) return host::kFailure;
    host::InterfacePtr<host::IDataExchangeHandler> handler(controller->QueryTargetHandler());
    host::InterfacePtr<IOvDAMScrapData> scrap(handler.get(), tern::IID_IOVDAMSCRAPDATA);
    if (!scrap) return host::kFailure;

    LxDocument document;
    if (!document.AttachToFrontDocument()) return host::kFailure;
    const int32_t binaryId = scrap->GetBinaryId();
    const std::wstring path = document.DownloadBinaryInterchange(binaryId);
    if (path.empty()) return host::kFailure;
    std::error_code ec;
    // The error_code overload does not throw, so a path that cannot be examined counts as missing.
    if (!std::filesystem::exists(OvWideToFsPath(path), ec)) return host::kFailure;

    const host::UIDRef frame = target->GetTargetRef();
    if (TernPlaceFileInFrame(frame.db, OvWideToFsPath(path), frame.uid) == host::kInvalidUID)
        return host::kFailure;
    // Written last, so a failed download or placement leaves the frame with its former id.
    LxPageItem(frame).SetBinaryId(binaryId);
    return host::kSuccess;
}

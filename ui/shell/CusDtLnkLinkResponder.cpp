/*
 * Passes link updates on to the tagged nodes of documents: each link in the signal is resolved to
 * its frame, the frame's item record names a tag, and the workspace's tag utilities are told that
 * the node's content changed. Nothing is kept between signals.
 */
#include "CusDtLnkLinkResponder.h"

#include "document/ITernTagUtils.h"
#include "document/LxPageItem.h"
#include "OvImplementationFactory.h"
#include "TernIDs.h"
#include "OvUTF8Conv.h"
#include "TernLog/TernLog.h"

#include "app/Session.h"
#include "core/HostConstants.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "ui/LinksPanelSelection.h"

#include <exception>

OV_REGISTER_IMPLEMENTATION(CusDtLnkLinkResponder, host::IResponder, tern::kCusDtLnkLinkResponderImpl);

void CusDtLnkLinkResponder::Respond(host::SignalMgr* signal)
{
    if (!signal)
        return;
    try {
        host::Database* db = signal->GetLinkDatabase();
        if (!db || !host::GetDocument(db))
            return;
        // The provider subscribes to sixteen link signals, so the ID has to be tested here; the
        // others end at this line.
        if (signal->GetServiceID() != host::kAfterUpdateLinkSignal || signal->GetLinks().empty())
            return;
        host::InterfacePtr<ITernTagUtils> tags(host::Session::CurrentWorkspace());
        if (!tags)
            return;
        for (host::UID link : signal->GetLinks()) {
            const host::UIDRef frame = host::LinksPanelSelection::FrameOfLink(host::UIDRef(db, link));
            // A link without a frame ends just its own turn; the later links of the batch are
            // still handled.
            if (frame.IsNull())
                continue;
            const LxPageItem item(frame);
            if (const int32_t index = item.GetTagIndex(); index != 0)
                tags->NodeContentChanged(item.GetTagObjectType(), item.GetTagObjectId(), index);
        }
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Link signal: " << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Link signal: unknown exception";
    }
}

/*
 * Turns low-level database changes into queued tag updates. A changed item starts a climb through
 * its parents that queues each tagged one; a changed text story starts the same climb from each of
 * its frames. Newly created frames skip the queue and go to placement. Both callbacks test the
 * shared observer lock first, so a command that holds the lock can write without filling the
 * queue.
 */
#include "LxDatabaseObserver.h"

#include "document/ITernModelUtils.h"
#include "document/ITernTagUtils.h"
#include "document/LxPageItem.h"
#include "TernDPlaceProcessor.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"
#include "document/TernQueryTagUtils.h"
#include "document/TernStoryLookup.h"

#include "app/Session.h"
#include "core/HostConstants.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"
#include "model/Story.h"
#include "model/TextModel.h"
#include "OvUTF8Conv.h"

#include <exception>

TERN_REGISTER_IMPLEMENTATION(LxDatabaseObserver, host::IDatabaseObserver, tern::kLxDatabaseObserverImpl);

namespace lxdbobserver {

// A change the observer ignores (the item record's own writes).
constexpr host::ImplementationID kIgnoredChanger{0x1632F};

bool ObserversLocked()
{
    // Without the workspace's model utilities the answer is "locked", so the callbacks do nothing
    // when the state can't be read.
    host::InterfacePtr<ITernModelUtils> utils(host::Session::CurrentWorkspace());
    return !utils || utils->AreObserversLocked();
}

void QueueItem(ITernTagUtils& tags, const host::UIDRef& ref)
{
    // A uid on the way up need not be a page item. It is skipped here, but the climb in
    // ReportFrame goes on past it.
    if (!ref.db || !ref.db->Get<host::PageItem>(ref.uid))
        return;
    const LxPageItem item(ref);
    if (item.GetTagIndex() != 0)
        tags.QueueTaggedTextUpdate(item.GetTagObjectType(), item.GetTagObjectId(), item.GetTagIndex(), ref,
                                   host::RangeData{0, 1});
}

// The item and everything it lies in, climbing through the frame that holds an anchor.
void ReportFrame(ITernTagUtils& tags, host::UIDRef ref)
{
    // The guard ends the climb after 256 levels, so a parent chain that loops back on itself can't
    // hang the host.
    for (int guard = 0; ref.db && ref.uid != host::kInvalidUID && guard < 256; ++guard) {
        QueueItem(tags, ref);
        ref = TernGetParent(ref);
    }
}

} // namespace lxdbobserver

using namespace lxdbobserver;

void LxDatabaseObserver::Changing(host::Database* db, host::UID uid, host::ClassID cls, host::ImplementationID changer)
{
    if (changer == kIgnoredChanger || ObserversLocked())
        return;
    try {
        host::InterfacePtr<ITernTagUtils> tags = TernQueryTagUtils();
        if (!tags)
            return;
        if (cls == host::kTextStoryBoss) {
            // Frames of one story can share parents, so the same tagged parent may be queued more
            // than once for one change.
            if (const host::Story* story = host::TextModel::GetStory(db, uid))
                for (host::UID frame : story->Frames())
                    ReportFrame(*tags.get(), host::UIDRef(db, frame));
            return;
        }
        ReportFrame(*tags.get(), host::UIDRef(db, uid));
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Database observer: " << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Database observer: unknown exception";
    }
}

void LxDatabaseObserver::Created(host::Database* db, host::UID uid, host::ClassID cls, host::ImplementationID)
{
    // Frames of the host's both frame classes (graphic and text) go to the placement processor.
    if ((cls != host::kSplineItemBoss && cls != host::kTextFrameBoss) || ObserversLocked())
        return;
    try {
        TernDPlaceProcessor::Instance().AddNewItem(host::UIDRef(db, uid));
    } catch (...) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Database observer: exception on a new frame";
    }
}

/*
 * Ties a story's text changes to the snapshot log found on the same story object. AutoAttach
 * registers the observer with the story's subject for regular and lazy notifications; Update then
 * commits the log, and LazyUpdate applies it. AutoDetach ends the registration.
 */
#include "TernEdtStoryObserver.h"

#include "IOvXMLSnapshotInterface.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"

#include "core/InterfacePtr.h"
#include "model/TextModel.h"
#include "OvUTF8Conv.h"

#include <exception>

TERN_REGISTER_IMPLEMENTATION(TernEdtStoryObserver, host::IObserver, tern::kTernEdtStoryObserverImpl);

TernEdtStoryObserver::TernEdtStoryObserver(host::HostObject* boss)
    : host::CObserver(boss, tern::IID_ITERNEDTSTORYOBSERVER)
{
}

// Asks with the same protocol, observer id and attach kind that AutoAttach and AutoDetach pass;
// change them together, or the check no longer matches the registration. False when the object has
// no subject. The const_cast is there because this method is const while the subject takes a plain
// observer pointer.
bool TernEdtStoryObserver::IsAttached() const
{
    host::HostObject* boss = GetBoss();
    host::Subject* subject = boss ? boss->GetSubject() : nullptr;
    return subject && subject->IsAttached(const_cast<TernEdtStoryObserver*>(this), host::IID_ITEXTMODEL,
                                          tern::IID_ITERNEDTSTORYOBSERVER, host::AttachKind::kRegularAndLazy);
}

void TernEdtStoryObserver::AutoAttach()
{
    host::HostObject* boss = GetBoss();
    host::Subject* subject = boss ? boss->GetSubject() : nullptr;
    // The check makes a repeated call harmless: the observer is not attached a second time.
    if (subject && !IsAttached())
        subject->AttachObserver(this, host::IID_ITEXTMODEL, tern::IID_ITERNEDTSTORYOBSERVER,
                                host::AttachKind::kRegularAndLazy);
}

void TernEdtStoryObserver::AutoDetach()
{
    host::HostObject* boss = GetBoss();
    host::Subject* subject = boss ? boss->GetSubject() : nullptr;
    if (subject && IsAttached())
        subject->DetachObserver(this, host::IID_ITEXTMODEL, tern::IID_ITERNEDTSTORYOBSERVER,
                                host::AttachKind::kRegularAndLazy);
}

void TernEdtStoryObserver::Update(host::ClassID, host::Subject*, host::InterfaceID protocol, void*)
{
    // Changes under another protocol do not touch the log.
    if (protocol != host::IID_ITEXTMODEL)
        return;
    try {
        host::InterfacePtr<IOvXMLSnapshotInterface> log(GetBoss(), tern::IID_IOVXMLSNAPSHOTINTERFACE);
        // A story without a log is skipped silently.
        if (log)
            log->Commit();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Story observer: " << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Story observer: unknown exception";
    }
}

void TernEdtStoryObserver::LazyUpdate(host::Subject*, host::InterfaceID, const host::LazyNotificationData*)
{
    try {
        host::InterfacePtr<IOvXMLSnapshotInterface> log(GetBoss(), tern::IID_IOVXMLSNAPSHOTINTERFACE);
        if (log)
            log->Apply();
    } catch (const std::exception& e) {
        // The exception ends here as a log entry, so the host's notification goes on.
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Story observer: " << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << "Story observer: unknown exception";
    }
}

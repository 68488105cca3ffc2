/*
 * Implements the preference commands as one shared Do with a different copy function for each
 * command. A command finds its new values on its own boss, copies the part it is responsible for
 * into the session preferences, and then notifies observers of the workspace. The small classes
 * near the end only bind a copy function and a name key, and the static objects after them
 * register each class under its implementation ID.
 */
#include "OvLxPreferenceCmds.h"

#include "TernImplementationFactory.h"
#include "core/SessionServices.h"

// The name key is kept as a bare pointer, so it must outlive the command; the string literals
// passed by the constructors below do.
OvLxPreferenceCmd::OvLxPreferenceCmd(host::HostObject* boss, CopyFn copy, const char* nameKey)
    : Command(boss), mCopy(copy), mNameKey(nameKey)
{
    // The target is the session workspace's database.
    if (host::SessionServices* session = host::SessionServices::Get()) SetTarget(session->SessionDatabase());
}

void OvLxPreferenceCmd::Do()
{
    // The source lies on the command's own boss, so whoever issues the command fills in these
    // preferences before Do runs.
    host::InterfacePtr<IOvLxPreferences> data(host::QueryAs<IOvLxPreferences>(GetBoss()));
    host::InterfacePtr<IOvLxPreferences> session = QuerySessionPreferences();
    if (data && session) mCopy(*data.get(), *session.get());

    // The change is reported after the copy, so an observer that reads the session preferences
    // finds the new values.
    host::SessionServices* services = host::SessionServices::Get();
    host::HostObject* workspace = services ? services->Workspace() : nullptr;
    // Workspace and subject may both be missing; the copy then stands without a notification.
    if (host::Subject* subject = workspace ? workspace->GetSubject() : nullptr)
        subject->ModelChange(GetCommandClass(), kOvLxPreferencesProtocol, static_cast<host::ICommand*>(this));
}

namespace ovlxprefcmds {
// Each single-value function touches one setting only. If the command's data also differs in, say,
// the red page flag, CopyTagMarks leaves the session's red page flag alone.
void CopyTagMarks(const IOvLxPreferences& f, IOvLxPreferences& t) { t.SetShowTagMarks(f.GetShowTagMarks()); }
void CopyContinueTag(const IOvLxPreferences& f, IOvLxPreferences& t) { t.SetContinueTagging(f.GetContinueTagging()); }
void CopyUntagged(const IOvLxPreferences& f, IOvLxPreferences& t) { t.SetShowUntagged(f.GetShowUntagged()); }
void CopyRedPage(const IOvLxPreferences& f, IOvLxPreferences& t) { t.SetShowRedPage(f.GetShowRedPage()); }
void CopyAnnotLayer(const IOvLxPreferences& f, IOvLxPreferences& t) { t.SetShowAnnotLayer(f.GetShowAnnotLayer()); }
void CopyInsertionPoints(const IOvLxPreferences& f, IOvLxPreferences& t)
{
    t.SetShowInsertionPoints(f.GetShowInsertionPoints());
}
void CopyAutotagLayer(const IOvLxPreferences& f, IOvLxPreferences& t) { t.SetShowAutotagLayer(f.GetShowAutotagLayer()); }
void CopyAnnotDefaults(const IOvLxPreferences& f, IOvLxPreferences& t)
{
    // The same four variables carry three colours in turn, so each getter must be followed by its
    // own setter. Moving SetAnnotLineColor below the next getter would give the line the
    // background colour.
    double r = 0, g = 0, b = 0, a = 0;
    t.SetAnnotLineWidth(f.GetAnnotLineWidth());
    t.SetAnnotTextSize(f.GetAnnotTextSize());
    f.GetAnnotLineColor(r, g, b, a);
    t.SetAnnotLineColor(r, g, b, a);
    f.GetAnnotBackgroundColor(r, g, b, a);
    t.SetAnnotBackgroundColor(r, g, b, a);
    f.GetAnnotTextColor(r, g, b, a);
    t.SetAnnotTextColor(r, g, b, a);
}
} // namespace ovlxprefcmds

using namespace ovlxprefcmds;

// The copy function and the name key are all that sets one command class apart from another.
OvLxSetTagHilitedCmd::OvLxSetTagHilitedCmd(host::HostObject* boss)
    : OvLxPreferenceCmd(boss, CopyTagMarks, "0xc1a00kOvLxSetTagHilitedSequenceStringKey") {}
OvLxSetContinueTagCmd::OvLxSetContinueTagCmd(host::HostObject* boss)
    : OvLxPreferenceCmd(boss, CopyContinueTag, "0xc1a00kOvLxContinueTagSequenceStringKey") {}
OvLxSetShowUntaggedTextCmd::OvLxSetShowUntaggedTextCmd(host::HostObject* boss)
    : OvLxPreferenceCmd(boss, CopyUntagged, "0xc1a00kOvLxShowUntaggedTextSequenceStringKey") {}
OvLxSetShowRedPageCmd::OvLxSetShowRedPageCmd(host::HostObject* boss)
    : OvLxPreferenceCmd(boss, CopyRedPage, "0x186200kOvLxShowRedPageSequenceStringKey") {}
OvLxSetShowAnnotLayerCmd::OvLxSetShowAnnotLayerCmd(host::HostObject* boss)
    : OvLxPreferenceCmd(boss, CopyAnnotLayer, "0x186200kOvLxShowAnnotLayerKey") {}
OvLxSetShowInsertionPointsCmd::OvLxSetShowInsertionPointsCmd(host::HostObject* boss)
    : OvLxPreferenceCmd(boss, CopyInsertionPoints, "0x186200kOvLxShowInsertionPointsSequenceStringKey") {}
OvLxSetShowAutotagLayerCmd::OvLxSetShowAutotagLayerCmd(host::HostObject* boss)
    : OvLxPreferenceCmd(boss, CopyAutotagLayer, "0x186200kOvLxShowAutotagLayerKey") {}
OvLxSetAnnotDefaultValuesCmd::OvLxSetAnnotDefaultValuesCmd(host::HostObject* boss)
    : OvLxPreferenceCmd(boss, CopyAnnotDefaults, "0x186200kOvLxAnnotDefaultValuesKey") {}

// A registration names a class and an ID but no copy function, which is why each command needs a
// class of its own.
static TernRegisteredImplementation<OvLxSetTagHilitedCmd, host::ICommand> gOvLxSetTagHilitedCmdImpl(tern::kOvLxSetTagHilitedCmdImpl);
static TernRegisteredImplementation<OvLxSetContinueTagCmd, host::ICommand> gOvLxSetContinueTagCmdImpl(tern::kOvLxSetContinueTagCmdImpl);
static TernRegisteredImplementation<OvLxSetShowUntaggedTextCmd, host::ICommand> gOvLxSetShowUntaggedTextCmdImpl(tern::kOvLxSetShowUntaggedTextCmdImpl);
static TernRegisteredImplementation<OvLxSetShowRedPageCmd, host::ICommand> gOvLxSetShowRedPageCmdImpl(tern::kOvLxSetShowRedPageCmdImpl);
static TernRegisteredImplementation<OvLxSetShowAnnotLayerCmd, host::ICommand> gOvLxSetShowAnnotLayerCmdImpl(tern::kOvLxSetShowAnnotLayerCmdImpl);
static TernRegisteredImplementation<OvLxSetShowInsertionPointsCmd, host::ICommand> gOvLxSetShowInsertionPointsCmdImpl(tern::kOvLxSetShowInsertionPointsCmdImpl);
static TernRegisteredImplementation<OvLxSetShowAutotagLayerCmd, host::ICommand> gOvLxSetShowAutotagLayerCmdImpl(tern::kOvLxSetShowAutotagLayerCmdImpl);
static TernRegisteredImplementation<OvLxSetAnnotDefaultValuesCmd, host::ICommand> gOvLxSetAnnotDefaultValuesCmdImpl(tern::kOvLxSetAnnotDefaultValuesCmdImpl);

/*
 * Tells the host which implementations make up the classes for preferences, their commands and the
 * text attributes. The IDs used here are those under which the implementation objects register
 * themselves, so a new command needs both a row in the table and a registered class.
 */
#include "PreferenceAndAttributeClasses.h"

#include "TernIDs.h"
#include "model/AttrReport.h"
#include "model/TextAttribute.h"

void RegisterPreferenceAndAttributeClasses(host::PlugInRegistrar& registrar)
{
    // An add-in extends the workspace class the host already has, while RegisterClass below
    // defines new classes.
    registrar.RegisterAddIn({host::kWorkspaceBoss, {{tern::IID_IOVLXPREFERENCES, tern::kOvLxPreferencesImpl}}});

    // Each command carries the preferences as its data.
    const std::pair<host::ClassID, host::ImplementationID> commands[] = {
        {tern::kOvLxSetTagHilitedCmdBoss, tern::kOvLxSetTagHilitedCmdImpl},
        {tern::kOvLxSetContinueTagCmdBoss, tern::kOvLxSetContinueTagCmdImpl},
        {tern::kOvLxSetShowUntaggedTextCmdBoss, tern::kOvLxSetShowUntaggedTextCmdImpl},
        {tern::kOvLxSetShowRedPageCmdBoss, tern::kOvLxSetShowRedPageCmdImpl},
        {tern::kOvLxSetShowAnnotLayerCmdBoss, tern::kOvLxSetShowAnnotLayerCmdImpl},
        {tern::kOvLxSetAnnotDefaultValuesCmdBoss, tern::kOvLxSetAnnotDefaultValuesCmdImpl},
        {tern::kOvLxSetShowInsertionPointsCmdBoss, tern::kOvLxSetShowInsertionPointsCmdImpl},
        {tern::kOvLxSetShowAutotagLayerCmdBoss, tern::kOvLxSetShowAutotagLayerCmdImpl},
    };
    // Commands and workspace share one preferences implementation, each boss with its own
    // instance. Do in OvLxPreferenceCmd looks for this interface on the command's boss and copies
    // nothing without it.
    for (const auto& [boss, impl] : commands)
        registrar.RegisterClass(
            {boss, host::ClassID(), {{host::IID_ICOMMAND, impl}, {tern::IID_IOVLXPREFERENCES, tern::kOvLxPreferencesImpl}}});

    // Character attributes: plug-in attribute values of text runs.
    registrar.RegisterClass({tern::kOvLxDataTagTextAttrBoss,
                             host::ClassID(),
                             {{tern::IID_IOVLXDATATAGTEXTATTR, tern::kOvLxDataTagTextAttrImpl},
                              {host::IID_IATTRREPORT, tern::kOvLxTxtAttrReportImpl}}});
    registrar.RegisterClass({tern::kTernInsPointAttrBoss,
                             host::ClassID(),
                             {{tern::IID_ITERNINSPOINTDATAATTR, tern::kTernInsPointDataAttrImpl},
                              {host::IID_IATTRREPORT, tern::kTernInsPointAttrReportImpl}}});
    // Besides its class, each attribute is entered as a text attribute kind under the same class
    // ID, so another attribute needs both steps.
    host::TextAttrKinds::Register(tern::kOvLxDataTagTextAttrBoss, host::PlugInAttr{});
    host::TextAttrKinds::Register(tern::kTernInsPointAttrBoss, host::PlugInAttr{});
}

#include "TernUtilityRegistration.h"

#include "TernIDs.h"
#include "app/LayoutSelection.h"
#include "core/HostConstants.h"
#include "model/TextCmds.h"

void RegisterUtilityClasses(host::PlugInRegistrar& registrar)
{
    registrar.RegisterAddIn({host::kWorkspaceBoss,
                             {{tern::IID_ITERNMODELUTILS, tern::kTernModelUtilsImpl},
                              {tern::IID_ITERNTAGUTILS, tern::kTernTagUtilsImpl},
                              {tern::IID_ITERNCONTENTMANAGER, tern::kTernContentManagerImpl},
                              {tern::IID_ITERNEICONTENTMANAGER, tern::kTernEIContentManagerImpl}}});
    registrar.RegisterAddIn(
        {host::kDocBoss, {{tern::IID_ITERNIDCOMMANDSDATAMANAGER, tern::kTernIDCommandsDataManagerImpl}}});
    registrar.RegisterClass({tern::kTernTextPreProcessBoss,
                             host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, host::kTextCommandPreProcessProviderImpl},
                              {host::IID_ITEXTCOMMANDPREPROCESS, tern::kCOvLxTextPreProcessImpl}}});
    registrar.RegisterClass({tern::kTernTextPostProcessBoss,
                             host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, host::kTextCommandPostProcessProviderImpl},
                              {host::IID_ITEXTCOMMANDPOSTPROCESS, tern::kCOvLxTextPostProcessImpl}}});
    // The text suite: the forwarding one on the abstract selection, the working one on the
    // text selection.
    registrar.RegisterAddIn({host::kLayoutSelectionBoss, {{tern::IID_IOVLXTEXTSUITE, tern::kCOvLxTextSuiteASBImpl}}});
    registrar.RegisterAddIn({host::kTextSelectionBoss, {{tern::IID_IOVLXTEXTSUITE, tern::kCOvLxTextSuiteCSBImpl}}});
    registrar.RegisterClass(
        {tern::kNewEiFromLibraryCmdBoss, host::ClassID(), {{host::IID_ICOMMAND, tern::kNewEiFromLibraryCmdImpl}}});
}

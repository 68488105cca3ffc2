#include "TernUtilityRegistration.h"

#include "TernIDs.h"
#include "core/HostConstants.h"
#include "model/TextCmds.h"

void RegisterUtilityClasses(host::PlugInRegistrar& registrar)
{
    registrar.RegisterAddIn({host::kWorkspaceBoss,
                             {{tern::IID_ITERNMODELUTILS, tern::kTernModelUtilsImpl},
                              {tern::IID_ITERNTAGUTILS, tern::kTernTagUtilsImpl},
                              {tern::IID_ITERNCONTENTMANAGER, tern::kTernContentManagerImpl},
                              {tern::IID_ITERNEICONTENTMANAGER, tern::kTernEIContentManagerImpl}}});
    registrar.RegisterAddIn({host::kDocBoss,
                             {{tern::IID_ITERNIDCOMMANDSDATAMANAGER, tern::kTernIDCommandsDataManagerImpl},
                              {tern::IID_ITERNDOCFLAGS, tern::kLxDocObserverImpl},
                              {tern::IID_ILXDATABASEOBSERVER, tern::kLxDatabaseObserverImpl}}});
    registrar.RegisterAddIn(
        {host::kTextStoryBoss, {{tern::IID_ITERNEDTSTORYOBSERVER, tern::kTernEdtStoryObserverImpl}}});
    registrar.RegisterClass({tern::kModelDocWchResponderBoss,
                             host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, tern::kModelDocWchServiceProviderImpl},
                              {host::IID_IRESPONDER, tern::kModelDocWchResponderImpl}}});
    registrar.RegisterClass({tern::kTernTextPreProcessBoss,
                             host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, host::kTextCommandPreProcessProviderImpl},
                              {host::IID_ITEXTCOMMANDPREPROCESS, tern::kCOvLxTextPreProcessImpl}}});
    registrar.RegisterClass({tern::kTernTextPostProcessBoss,
                             host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, host::kTextCommandPostProcessProviderImpl},
                              {host::IID_ITEXTCOMMANDPOSTPROCESS, tern::kCOvLxTextPostProcessImpl}}});
    registrar.RegisterClass(
        {tern::kNewEiFromLibraryCmdBoss, host::ClassID(), {{host::IID_ICOMMAND, tern::kNewEiFromLibraryCmdImpl}}});
}

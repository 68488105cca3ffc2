#include "TernUtilityRegistration.h"

#include "TernIDs.h"
#include "app/Scripting.h"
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
    registrar.RegisterClass(
        {tern::kNewEiFromLibraryCmdBoss, host::ClassID(), {{host::IID_ICOMMAND, tern::kNewEiFromLibraryCmdImpl}}});
    const std::pair<host::ClassID, host::ImplementationID> scriptProviders[] = {
        {tern::kTernAppScriptProviderBoss, tern::kTernAppScriptProviderImpl},
        {tern::kTernDocScriptProviderBoss, tern::kTernDocScriptProviderImpl},
        {tern::kTernPageScriptProviderBoss, tern::kTernPageScriptProviderImpl},
        {tern::kOvLxImgTagScriptProviderBoss, tern::kOvLxImgTagScriptProviderImpl},
        {tern::kTernMathmlScriptProviderBoss, tern::kTernMathmlScriptProviderImpl},
        {tern::kOvLxScriptProviderBoss, tern::kOvLxScriptProviderImpl}};
    for (const auto& [boss, impl] : scriptProviders)
        registrar.RegisterClass({boss,
                                 host::ClassID(),
                                 {{host::IID_IK2SERVICEPROVIDER, host::kScriptProviderServiceImpl},
                                  {host::IID_ISCRIPTPROVIDER, impl}}});
}

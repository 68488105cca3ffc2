/*
 * Ties interface IDs to implementation IDs on bosses, in one straight run of calls on the
 * registrar. Interfaces that extend a host object, such as the workspace, a document, a story or a
 * selection, go in through RegisterAddIn; bosses with TernCore's own IDs go in through
 * RegisterClass with their interface list. The implementation IDs must match those given to
 * TERN_REGISTER_IMPLEMENTATION, as in the text processors and text suites. Nothing is returned or
 * checked here, so a wrong pair shows up later, as a query that finds no interface.
 */
#include "TernUtilityRegistration.h"

#include "TernIDs.h"
#include "app/LayoutSelection.h"
#include "app/Scripting.h"
#include "core/HostConstants.h"
#include "model/OwnedItemProtocol.h"
#include "model/ParcelList.h"
#include "model/TextCmds.h"

void RegisterUtilityClasses(host::PlugInRegistrar& registrar)
{
    // Code without a document at hand reaches these through QueryAs on
    // Session::CurrentWorkspace(), as the text processors do for ITernTagUtils. If the entry were
    // dropped, that query would give null and the callers would quietly skip their work or answer
    // their failure value.
    registrar.RegisterAddIn({host::kWorkspaceBoss,
                             {{tern::IID_ITERNMODELUTILS, tern::kTernModelUtilsImpl},
                              {tern::IID_ITERNTAGUTILS, tern::kTernTagUtilsImpl},
                              {tern::IID_ITERNCONTENTMANAGER, tern::kTernContentManagerImpl},
                              {tern::IID_ITERNEICONTENTMANAGER, tern::kTernEIContentManagerImpl}}});
    // IID_ITERNDOCFLAGS is served by the document observer's implementation, so the flags and the
    // observer are one implementation; look it up by its ID, not by the interface name.
    registrar.RegisterAddIn({host::kDocBoss,
                             {{tern::IID_ITERNIDCOMMANDSDATAMANAGER, tern::kTernIDCommandsDataManagerImpl},
                              {tern::IID_ITERNDOCFLAGS, tern::kLxDocObserverImpl},
                              {tern::IID_ILXDATABASEOBSERVER, tern::kLxDatabaseObserverImpl}}});
    registrar.RegisterAddIn(
        {host::kTextStoryBoss, {{tern::IID_ITERNEDTSTORYOBSERVER, tern::kTernEdtStoryObserverImpl}}});
    // A service boss needs both interfaces: the provider tells the host which service it offers,
    // and the responder on the same boss receives the calls.
    registrar.RegisterClass({tern::kModelDocWchResponderBoss,
                             host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, tern::kModelDocWchServiceProviderImpl},
                              {host::IID_IRESPONDER, tern::kModelDocWchResponderImpl}}});
    // The provider is the host's stock one; only the processing interface is TernCore's. Pre- and
    // post-processor are separate bosses and share no members, so they hand data over through
    // OvLxTextUpdateManager.
    registrar.RegisterClass({tern::kTernTextPreProcessBoss,
                             host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, host::kTextCommandPreProcessProviderImpl},
                              {host::IID_ITEXTCOMMANDPREPROCESS, tern::kCOvLxTextPreProcessImpl}}});
    // Must stay registered along with the pre-processor: DeletePreProcess opens a bracket that is
    // closed in DeletePostProcess.
    registrar.RegisterClass({tern::kTernTextPostProcessBoss,
                             host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, host::kTextCommandPostProcessProviderImpl},
                              {host::IID_ITEXTCOMMANDPOSTPROCESS, tern::kCOvLxTextPostProcessImpl}}});
    // The text suite: the forwarding one on the abstract selection, the working one on the
    // text selection.
    registrar.RegisterAddIn({host::kLayoutSelectionBoss, {{tern::IID_IOVLXTEXTSUITE, tern::kCOvLxTextSuiteASBImpl}}});
    // The working half asks its own boss for ITextTarget, so it has to sit on the boss that
    // carries the text target.
    registrar.RegisterAddIn({host::kTextSelectionBoss, {{tern::IID_IOVLXTEXTSUITE, tern::kCOvLxTextSuiteCSBImpl}}});
    // The item suite has the same two halves under one interface ID, with its concrete half on the
    // layout target selection.
    registrar.RegisterAddIn({host::kLayoutSelectionBoss, {{tern::IID_ILXITEMSUITE, tern::kLxItemSuiteASBImpl}}});
    registrar.RegisterAddIn({host::kLayoutTargetSelectionBoss, {{tern::IID_ILXITEMSUITE, tern::kLxItemSuiteLayoutCSBImpl}}});
    registrar.RegisterClass(
        {tern::kNewEiFromLibraryCmdBoss, host::ClassID(), {{host::IID_ICOMMAND, tern::kNewEiFromLibraryCmdImpl}}});
    // Hidden text: the object, its memento (made in memory) and its four commands.
    registrar.RegisterClass({tern::kHidTxtModelBoss,
                             host::ClassID(),
                             {{tern::IID_IHIDTXTMODEL, tern::kHidTxtModelImpl},
                              {host::IID_ISTORYTHREADDICT, tern::kHidTxtStoryThreadDictImpl},
                              {host::IID_ISTORYTHREAD, tern::kHidTxtStoryThreadImpl},
                              {host::IID_IOWNEDITEM, tern::kHidTxtOwnedItemImpl},
                              {host::IID_IPARCELLIST, tern::kHidTxtParcelListImpl},
                              {host::IID_ITEXTPARCELLISTDATA, tern::kHidTxtParcelListDataImpl},
                              {host::IID_ITEXTPARCELLISTCOMPOSER, tern::kHidTxtParcelListComposerImpl}}});
    registrar.RegisterClass(
        {tern::kHidTxtMementoBoss, host::ClassID(), {{host::IID_ITEXTMODELMEMENTO, tern::kHidTxtMementoImpl}}});
    registrar.RegisterClass(
        {tern::kHidTxtModelCreateCmdBoss, host::ClassID(), {{host::IID_ICOMMAND, tern::kHidTxtModelCreateCmdImpl}}});
    registrar.RegisterClass({tern::kHidTxtModelModifyTextCmdBoss,
                             host::ClassID(),
                             {{host::IID_ICOMMAND, tern::kHidTxtModelModifyTextCmdImpl}}});
    registrar.RegisterClass(
        {tern::kHidTxtModelDeleteCmdBoss, host::ClassID(), {{host::IID_ICOMMAND, tern::kHidTxtModelDeleteCmdImpl}}});
    registrar.RegisterClass(
        {tern::kHidTxtModelCopyCmdBoss, host::ClassID(), {{host::IID_ICOMMAND, tern::kHidTxtModelCopyCmdImpl}}});
    // The script provider bosses differ only in their boss and implementation IDs, so a further
    // provider needs just a row here.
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

/*
 * Tells the host's registrar the data format version, declares one class that carries the
 * conversion provider, and adds TernCore's interfaces to the host's own document, spread, master
 * spread, page and story classes. Each add-in pairs an interface id with the implementation that
 * serves it, so code holding a document, spread, page or story can ask that object for the data by
 * id.
 */
#include "TernDocumentDataClasses.h"

#include "OvDataConversionProvider.h"
#include "TernIDs.h"
#include "core/HostConstants.h"
#include "model/TextModel.h"

void RegisterDocumentDataClasses(host::PlugInRegistrar& registrar)
{
    registrar.DeclareFormatVersion(kTernCoreFormatVersion);
    registrar.RegisterClass({tern::kOvDataConversionProviderBoss,
                             host::ClassID(),
                             {{host::IID_ICONVERSIONPROVIDER, tern::kOvDataConversionProviderImpl}}});
    registrar.RegisterAddIn({host::kDocBoss,
                             {{tern::IID_ITERNAUTOTAGDOCBLACKBOX, tern::kTernAutotagDocDataPersistImpl},
                              {tern::IID_IOVTRANSDOCDATA, tern::kOvTransDocDataImpl}}});
    // Both kinds of spread get the same pair, so code reading the layer data need not ask which
    // kind it has.
    for (host::ClassID spread : {host::kSpreadBoss, host::kMasterSpreadBoss})
        registrar.RegisterAddIn({spread, {{tern::IID_ITERNAUTOTAGLAYERBLACKBOX, tern::kTernAutotagDataPersistImpl}}});
    registrar.RegisterAddIn({host::kPageBoss,
                             {{tern::IID_IOVPAGEDATA, tern::kOvPageDataPersistImpl},
                              {tern::IID_ITERNAUTOTAGPAGEBLACKBOX, tern::kTernAutotagPageDataPersistImpl},
                              {tern::IID_IOVTRANSPAGEDATA, tern::kOvTransPageDataImpl}}});
    registrar.RegisterAddIn({host::kTextStoryBoss,
                             {{tern::IID_ITERNTEXTMODELBLACKBOX, tern::kTernTextModelDataPersistImpl},
                              {tern::IID_IOVXMLSNAPSHOTINTERFACE, tern::kOvXMLSnapshotInterfaceImpl}}});
}

/*
 * Supplies the fixed list of link signals as a new vector on each call.
 */
#include "CusDtLnkRespServiceProvider.h"

#include "OvImplementationFactory.h"
#include "TernIDs.h"

OV_REGISTER_IMPLEMENTATION(CusDtLnkRespServiceProvider, host::IK2ServiceProvider,
                           tern::kCusDtLnkRespServiceProviderImpl);

std::vector<host::ServiceID> CusDtLnkRespServiceProvider::GetServiceIDs() const
{
    std::vector<host::ServiceID> ids;
    // Listed one by one because the range has gaps: 35851 is followed by 35856, for example.
    for (uint32_t id : {35850u, 35851u, 35856u, 35857u, 35859u, 35860u, 35868u, 35869u, 35871u, 35872u, 35874u, 35875u,
                        35877u, 35878u, 35880u, 35881u})
        ids.push_back(host::ServiceID(id));
    return ids;
}

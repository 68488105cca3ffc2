/*
 * Makes one property object per object kind and finds it again by its type code. The first
 * GetInstance call runs the constructor, which creates all kinds and files them in the map; from
 * then on the map does not change, so a pointer from Find stays valid until the registry is
 * destroyed at exit.
 */
#include "TernObjectPropertyMgr.h"

#include "TernObjectPropertyAd.h"
#include "TernObjectPropertyBinary.h"
#include "TernObjectPropertyDepartment.h"
#include "TernObjectPropertyDocument.h"
#include "TernObjectPropertyEI.h"
#include "TernObjectPropertyFolder.h"
#include "TernObjectPropertyGroupInstance.h"
#include "TernObjectPropertyLibrary.h"
#include "TernObjectPropertyPage.h"
#include "TernObjectPropertyPublication.h"
#include "TernObjectPropertyPublicationInstance.h"
#include "TernObjectPropertyRealFunctionObject.h"
#include "TernObjectPropertySketch.h"
#include "TernObjectPropertyTask.h"
#include "TernObjectPropertyUser.h"

TernObjectPropertyMgr& TernObjectPropertyMgr::GetInstance()
{
    // A kind's constructor must not call GetInstance: entering this initialisation again while it
    // runs is undefined behaviour.
    static TernObjectPropertyMgr instance; // made once, under the language's once-flag
    return instance;
}

TernObjectPropertyMgr::TernObjectPropertyMgr()
{
    std::unique_ptr<TernObjectProperty> kinds[] = {
        std::make_unique<TernObjectPropertyPublication>(),
        std::make_unique<TernObjectPropertyGroupInstance>(),
        std::make_unique<TernObjectPropertyPublicationInstance>(),
        std::make_unique<TernObjectPropertyRealFunctionObject>(),
        std::make_unique<TernObjectPropertyPage>(),
        std::make_unique<TernObjectPropertyEI>(),
        std::make_unique<TernObjectPropertyDocument>(),
        std::make_unique<TernObjectPropertyLibrary>(),
        std::make_unique<TernObjectPropertyAd>(),
        std::make_unique<TernObjectPropertyFolder>(),
        std::make_unique<TernObjectPropertyTask>(),
        std::make_unique<TernObjectPropertyUser>(),
        std::make_unique<TernObjectPropertyDepartment>(),
        std::make_unique<TernObjectPropertyBinary>(),
        std::make_unique<TernObjectPropertySketch>(),
    };
    for (auto& kind : kinds) {
        // Each object names its own code, so a new kind needs only a line in the array above. The
        // code is read before the pointer is moved away. Codes must be unique: for a second object
        // with the same code, emplace keeps the first and the second is destroyed.
        const int32_t code = kind->GetObjectKind();
        mKinds.emplace(code, std::move(kind));
    }
}

TernObjectPropertyMgr::~TernObjectPropertyMgr() = default;

TernObjectProperty* TernObjectPropertyMgr::Find(int32_t code) const
{
    auto it = mKinds.find(code);
    return it == mKinds.end() ? nullptr : it->second.get();
}

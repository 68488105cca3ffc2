#include "TernLoginDataModelImpl.h"

#include "TernImplementationFactory.h"

TernLoginDataModelImpl::TernLoginDataModelImpl(host::HostObject* boss) : CPMUnknown(boss)
{
    // The model-started and off-line flags start set; these three preferences have
    // defaults of their own until the server's preferences arrive.
    mModelStarted = true;
    mOffline = true;
    mPref17 = 72;
    mPref28 = 0xFFFFFF;
    mPref32 = 8080;
}

TERN_REGISTER_IMPLEMENTATION(TernLoginDataModelImpl, ITernLoginData, tern::kTernLoginDataModelImpl);

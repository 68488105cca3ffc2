/*
 * Keeps the session services in one unowned pointer; an older session's late Remove leaves a newer
 * one's installed.
 */
#include "core/SessionServices.h"

namespace host {

namespace {
SessionServices* gInstalled = nullptr;
} // namespace

SessionServices* SessionServices::Get() { return gInstalled; }

void SessionServices::Install(SessionServices* s) { gInstalled = s; }

void SessionServices::Remove(SessionServices* s)
{
    if (gInstalled == s) gInstalled = nullptr;
}

} // namespace host

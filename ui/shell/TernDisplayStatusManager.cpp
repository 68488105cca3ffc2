/*
 * Hands out one process-wide instance, built on the first call.
 */
#include "TernDisplayStatusManager.h"

TernDisplayStatusManager& TernDisplayStatusManager::GetInstance()
{
    static TernDisplayStatusManager instance;
    return instance;
}

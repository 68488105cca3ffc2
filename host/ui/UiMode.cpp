/*
 * Keeps the UI switch in one atomic flag that starts off, so threads can read it without a lock.
 */
#include "ui/UiMode.h"

#include <atomic>

namespace host {

namespace {
std::atomic<bool> gUiEnabled{false};
} // namespace

bool IsUiEnabled() { return gUiEnabled.load(); }
void SetUiEnabled(bool enabled) { gUiEnabled.store(enabled); }

} // namespace host

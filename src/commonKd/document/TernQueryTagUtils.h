// TernCore's tag utilities, reached on the session's workspace.
#pragma once
#include "document/ITernTagUtils.h"

// The tag utilities of the running session; null without a session or without TernCore.
host::InterfacePtr<ITernTagUtils> TernQueryTagUtils();

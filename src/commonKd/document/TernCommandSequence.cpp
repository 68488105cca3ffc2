/*
 * Thin wrappers over the host's sequence calls; closing a null sequence does nothing and reports
 * success.
 */
#include "document/TernCommandSequence.h"

#include "model/Change.h"

host::CommandSequence* OpenCommandSequence()
{
    return host::CmdUtils::BeginCommandSequence();
}

host::ErrorCode CloseCommandSequence(host::CommandSequence* sequence)
{
    return sequence ? host::CmdUtils::EndCommandSequence(sequence) : host::kSuccess;
}

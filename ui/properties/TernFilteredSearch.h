// The filtered search of the kinds that have one (EIs, libraries, documents).
#pragma once

#include "TernFilterCondition.h"

#include <vector>

class OvItemsList;
class SoapCommand;

// Saves the list's panel state when its state is enabled and it shows rows; sends
// `command` (SDFilterParameter records in parameter 0, one per condition in order; none
// for no condition) with error dialogs; clears the list before the call and lists the
// items of the answer's server object records (result 0) in order, each once; loads the
// list's state again when enabled, after a failure too. Keys travel as the kinds' fixed
// constants: no condition is ever turned into query text here.
void RunFilteredSearch(SoapCommand& command, const std::vector<TernFilterCondition>& conditions, OvItemsList& list);

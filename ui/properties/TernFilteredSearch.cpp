#include "TernFilteredSearch.h"

// The items list the search fills is not built yet: until it is, the search sends
// nothing and lists nothing.
void RunFilteredSearch(SoapCommand&, const std::vector<TernFilterCondition>&, OvItemsList&) {}

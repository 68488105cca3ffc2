// The process-wide namespace table the runtime falls back to; every proxy and
// service installs its own copy of the same table.
#include "LxSSvr.nsmap"

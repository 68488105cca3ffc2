#pragma once
// The editorial-server stand-in of the kd suite: started on loopback before the first test,
// with a HOME of its own whose TernClient.cfg points at it (the server call keeps the
// endpoint of its first use, so the stand-in lives as long as the process). Tests queue
// scripted answers and read the requests; the script is reset before each test.
#include "EditorialStandin.h"

namespace kdtest {

// Null when the stand-in could not start.
ternpeers::EditorialStandin* Standin();

} // namespace kdtest

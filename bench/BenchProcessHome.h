// The benchmark program's own HOME: a temporary folder made by its main before any
// benchmark runs, where the client configuration is read (once per process) and written
// back. Families that call the server write their stand-in's address into it.
#pragma once

#include <filesystem>

const std::filesystem::path& BenchProcessHome();

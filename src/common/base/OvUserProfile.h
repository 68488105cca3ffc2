#pragma once
#include <string>

// The current user's profile folder as UTF-8 text; empty when it cannot be told.
// $HOME, or the passwd entry of the real user when HOME is unset or empty.
std::string GetUserProfileFolder();

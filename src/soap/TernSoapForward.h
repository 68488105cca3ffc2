#pragma once

// Types the interface header names without serializing them.
class OvFile;

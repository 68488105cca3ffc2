#pragma once

// Types the interface header names without serializing them.
class OvFile;

// Classes named by the hand-serialized slot and command types, which the
// generated header declares before the classes themselves.
class xsd__anyType;
class mlx__Command_Request;

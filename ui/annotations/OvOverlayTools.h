// The registration of an overlay room's tools with the host: each tool's class (also its
// slot) with its key handler, its tracker's class with the room's sprite and shape data,
// the room's tracker register, and the tools in the host's tool box. Neither tools nor
// views keep persistent state.
#pragma once
#include "app/PlugIn.h"

#include <span>
#include <string>
#include <vector>

// One tool of a room's table.
struct OvOverlayToolClasses {
    host::ClassID tool;
    host::ImplementationID toolImpl;
    const wchar_t* nameKey;
    host::ClassID tracker;
    host::ImplementationID trackerImpl;
    // The select tools' key handler: its interface and implementation (none: invalid).
    host::InterfaceID handler;
    host::ImplementationID handlerImpl;
};

// What every tracker of a room carries besides its own implementation, and the room's
// tracker register.
struct OvOverlayToolKind {
    host::ImplementationID spriteImpl;
    host::InterfaceID shapeData;
    host::ImplementationID shapeDataImpl;
    host::ClassID trackerRegister;
    host::ImplementationID trackerRegisterImpl;
};

// Registers the classes and tools, in the table's order; the errors of tools the host
// refused.
std::vector<std::string> RegisterOverlayTools(host::PlugInRegistrar& registrar,
                                              std::span<const OvOverlayToolClasses> tools,
                                              const OvOverlayToolKind& kind);

// Where the user left each palette (interface IID_IPALETTEPLACES on the session
// workspace): kept in the workspace file, so that palettes open there again on the next
// start. Palettes not registered now keep their entries.
#pragma once

#include "core/Geometry.h"
#include "core/ObjectModel.h"

#include <cstdint>
#include <optional>

namespace host {

constexpr InterfaceID IID_IPALETTEPLACES{0xA42B};

struct PalettePlace {
    bool floating = false; // false: docked at the main window's right edge
    PMPoint topLeft;       // a floating palette's window, global coordinates
    PMPoint size;          // the palette's content
    bool operator==(const PalettePlace&) const = default;
};

class IPalettePlaces : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPALETTEPLACES;
    virtual std::optional<PalettePlace> Get(uint32_t palette) const = 0;
    // A persistent change: call it inside a transaction of the workspace's database.
    virtual void Set(uint32_t palette, const PalettePlace& place) = 0;
};

namespace WorkspacePalettes {
// The place kept for `palette`; none without a session or entry.
std::optional<PalettePlace> Get(uint32_t palette);
// Keeps it inside one transaction of the session database; kFailure without a session.
[[nodiscard]] ErrorCode Set(uint32_t palette, const PalettePlace& place);
} // namespace WorkspacePalettes

void RegisterWorkspacePaletteClasses(ObjectModel& om);

} // namespace host

/*
 * Remembers palette places in a map that is an add-in of the session workspace. The free functions
 * find that add-in through the current workspace on each call, and the setter wraps the change in
 * a transaction. One function carries the map both to and from a stream, which is how it gets into
 * the workspace file and back.
 */
#include "app/WorkspacePalettes.h"

#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "core/HostStream.h"
#include "core/InterfacePtr.h"

#include <map>

namespace host {

namespace {

// The workspace file stores the map under this ID. With another value, places saved earlier would
// no longer reach this class.
constexpr ImplementationID kPalettePlacesImpl{0xA42C};
constexpr uint32_t kPlacesStateVersion = 1;
// More entries than any host registers palettes: a larger count is a damaged state.
constexpr uint32_t kMaxPalettePlaces = 4096;

class PalettePlaces : public CPMUnknown<IPalettePlaces> {
public:
    using CPMUnknown::CPMUnknown;
    std::optional<PalettePlace> Get(uint32_t palette) const override
    {
        auto it = mPlaces.find(palette);
        return it == mPlaces.end() ? std::nullopt : std::optional<PalettePlace>(it->second);
    }
    void Set(uint32_t palette, const PalettePlace& place) override
    {
        auto it = mPlaces.find(palette);
        // Setting an equal place ends before PreDirty. A first place is stored even if it equals a
        // default PalettePlace, since the entry itself is missing.
        if (it != mPlaces.end() && it->second == place) return;
        PreDirty();
        mPlaces[palette] = place;
    }
    static void ReadWrite(IPMUnknown* p, HostStream& s, ImplementationID)
    {
        // Casts down through IPalettePlaces, the same path by which the registered creator casts
        // up.
        auto* self = static_cast<PalettePlaces*>(static_cast<IPalettePlaces*>(p));
        uint32_t version = kPlacesStateVersion;
        s.XferInt(version);
        if (s.IsReading() && version > kPlacesStateVersion) throw StreamError("palette places of a newer format");
        uint32_t count = static_cast<uint32_t>(self->mPlaces.size());
        s.XferInt(count);
        if (s.IsReading()) {
            // 4096 entries still pass, 4097 do not.
            if (count > kMaxPalettePlaces) throw StreamError("too many palette places");
            // Filled apart from mPlaces, so a StreamError half way leaves the old places standing.
            // If an ID occurs twice, the later entry wins.
            std::map<uint32_t, PalettePlace> read;
            for (uint32_t i = 0; i < count; ++i) {
                uint32_t id = 0;
                PalettePlace place;
                Xfer(s, id, place);
                read[id] = place;
            }
            self->mPlaces = std::move(read);
        } else {
            for (auto& [id, place] : self->mPlaces) {
                // Map keys are const, while Xfer takes a reference that it fills when reading.
                uint32_t copy = id;
                Xfer(s, copy, place);
            }
        }
    }

private:
    static void Xfer(HostStream& s, uint32_t& id, PalettePlace& place)
    {
        // The order of these calls is the stored layout, so a change to it needs a new
        // kPlacesStateVersion. The flag travels as one byte, and any value but 0 reads as
        // floating.
        uint8_t floating = place.floating ? 1 : 0;
        s.XferInt(id);
        s.XferInt(floating);
        s.XferDouble(place.topLeft.x);
        s.XferDouble(place.topLeft.y);
        s.XferDouble(place.size.x);
        s.XferDouble(place.size.y);
        place.floating = floating != 0;
    }

    std::map<uint32_t, PalettePlace> mPlaces;
};

} // namespace

std::optional<PalettePlace> WorkspacePalettes::Get(uint32_t palette)
{
    InterfacePtr<IPalettePlaces> places(Session::CurrentWorkspace());
    return places ? places->Get(palette) : std::nullopt;
}

ErrorCode WorkspacePalettes::Set(uint32_t palette, const PalettePlace& place)
{
    Session* session = Session::Get();
    InterfacePtr<IPalettePlaces> places(Session::CurrentWorkspace());
    // This covers a null session too: without one there is no workspace, so the pointer is not
    // used below.
    if (!places) return kFailure;
    DatabaseTransaction txn(session->GetSessionDatabase());
    places->Set(palette, place);
    return kSuccess;
}

void RegisterWorkspacePaletteClasses(ObjectModel& om)
{
    // WorkspaceFile::Load hands a state only to an implementation registered with a readWrite
    // function; without one, the saved places would just be kept unread.
    om.RegisterImplementation(
        {kPalettePlacesImpl,
         [](HostObject* b) -> IPMUnknown* { return static_cast<IPalettePlaces*>(new PalettePlaces(b)); },
         [](IPMUnknown* p) { delete static_cast<PalettePlaces*>(static_cast<IPalettePlaces*>(p)); }, nullptr,
         &PalettePlaces::ReadWrite, PluginID()});
    om.RegisterAddIn({kWorkspaceBoss, {{IID_IPALETTEPLACES, kPalettePlacesImpl}}});
}

} // namespace host

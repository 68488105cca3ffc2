// The registration of a TernDesk room with the host: each room exports one
// Register<Room>(registrar) that registers its own classes, palettes and tools, and
// lists it with TERN_REGISTER_ROOM, a static registration linked into one list at library
// initialisation. The plug-in's load runs every room's registration by rank (the host
// lists palettes in its Window menu in registration order), without naming a room.
#pragma once

#include "TernStaticList.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace host {
class PlugInRegistrar;
}

// What a room's registration answers: the host's refusals, one text each (empty when it
// took everything).
using TernRoomRefusals = std::vector<std::string>;
using TernRoomRegister = TernRoomRefusals (*)(host::PlugInRegistrar&);

// What a room does at the plug-in's load and unload (after its registration); null: nothing.
using TernRoomHook = void (*)();

struct TernRoomNode {
    const char* room;
    int32_t rank; // rooms register by rising rank
    TernRoomRegister registerRoom;
    TernRoomHook load;
    TernRoomHook unload;
    TernRoomNode* next = nullptr;
};

class TernRoomRegistration {
public:
    TernRoomRegistration(const char* room, int32_t rank, TernRoomRegister registerRoom, TernRoomHook load = nullptr,
                         TernRoomHook unload = nullptr);
    TernRoomRegistration(const TernRoomRegistration&) = delete;
    TernRoomRegistration& operator=(const TernRoomRegistration&) = delete;

private:
    TernRoomNode mNode;
};

// Every room listed, by rank.
std::vector<const TernRoomNode*> TernRooms();

// A text of a room's own for the plug-in's string table (a palette's title, a tool's
// name): its key and its English text, translated through the message catalogues.
struct TernRoomText {
    const wchar_t* key;
    const wchar_t* english;
};

// The arrays of texts the rooms list (TERN_REGISTER_ROOM_TEXTS).
using TernRoomTextList = TernStaticList<std::span<const TernRoomText>>;

// Every room's texts.
std::vector<TernRoomText> TernRoomTexts();

#define TERN_ROOM_CONCAT_(a, b) a##b
#define TERN_ROOM_CONCAT(a, b) TERN_ROOM_CONCAT_(a, b)
// Lists the room `room` (a name for the log) with its registration `registerRoom`.
#define TERN_REGISTER_ROOM(room, rank, ...)                                                              \
    static TernRoomRegistration TERN_ROOM_CONCAT(gTernRoom_, __COUNTER__)(room, rank, __VA_ARGS__)
// Adds the array `texts` to the string table.
#define TERN_REGISTER_ROOM_TEXTS(texts)                                                                  \
    static TernRoomTextList::Entry TERN_ROOM_CONCAT(gTernRoomTexts_, __COUNTER__){                        \
        std::span<const TernRoomText>(texts)}

/*
 * Collects what the rooms list and hands it out as vectors. Each registration object puts its own
 * node at the front of a shared chain, and TernRooms copies the chain's pointers out and sorts
 * them.
 */
#include "TernRoomRegistration.h"

#include <algorithm>

namespace {

TernRoomNode*& RoomsHead()
{
    // Being local to the function, the head is null before the first registration links itself,
    // whichever translation unit runs first.
    static TernRoomNode* head = nullptr;
    return head;
}

} // namespace

std::vector<TernRoomText> TernRoomTexts()
{
    std::vector<TernRoomText> texts;
    for (std::span<const TernRoomText> array : TernRoomTextList::All())
        texts.insert(texts.end(), array.begin(), array.end());
    return texts;
}

TernRoomRegistration::TernRoomRegistration(const char* room, int32_t rank, TernRoomRegister registerRoom,
                                           TernRoomHook load, TernRoomHook unload)
    : mNode{room, rank, registerRoom, load, unload, RoomsHead()}
{
    RoomsHead() = &mNode;
}

std::vector<const TernRoomNode*> TernRooms()
{
    std::vector<const TernRoomNode*> rooms;
    for (const TernRoomNode* node = RoomsHead(); node; node = node->next)
        rooms.push_back(node);
    // Rooms of equal rank keep the chain's order, the last linked first.
    std::stable_sort(rooms.begin(), rooms.end(),
                     [](const TernRoomNode* a, const TernRoomNode* b) { return a->rank < b->rank; });
    return rooms;
}

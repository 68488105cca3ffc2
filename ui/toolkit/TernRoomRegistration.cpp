#include "TernRoomRegistration.h"

#include <algorithm>

namespace {

TernRoomNode*& RoomsHead()
{
    static TernRoomNode* head = nullptr;
    return head;
}

} // namespace

namespace {

void*& TextsHead()
{
    static void* head = nullptr;
    return head;
}

} // namespace

TernRoomTextsRegistration::TernRoomTextsRegistration(const TernRoomText* texts, size_t count)
    : mNode{texts, count, static_cast<Node*>(TextsHead())}
{
    TextsHead() = &mNode;
}

std::vector<TernRoomText> TernRoomTexts()
{
    std::vector<TernRoomText> texts;
    for (auto* node = static_cast<const TernRoomTextsRegistration::Node*>(TextsHead()); node; node = node->next)
        texts.insert(texts.end(), node->texts, node->texts + node->count);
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
    std::stable_sort(rooms.begin(), rooms.end(),
                     [](const TernRoomNode* a, const TernRoomNode* b) { return a->rank < b->rank; });
    return rooms;
}

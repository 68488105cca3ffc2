#include "TernItemContainer.h"

#include <algorithm>
#include <cstdint>

namespace {

// One registration: the container and its registration number, so that a container
// made during a broadcast at the address of one destroyed there is not taken for it.
struct Registration {
    TernItemContainer* container;
    uint64_t serial;
    bool operator==(const Registration& other) const = default;
};

// Registration order; no ownership. Never destroyed, so that containers that outlive
// static destruction still find it.
std::vector<Registration>& Registry()
{
    static auto* registry = new std::vector<Registration>();
    return *registry;
}

uint64_t gNextSerial = 0;

bool IsRegistered(const Registration& registration)
{
    const auto& registry = Registry();
    return std::find(registry.begin(), registry.end(), registration) != registry.end();
}

void Broadcast(const std::vector<TernItem*>& items, void (TernItemContainer::*notify)(const std::vector<TernItem*>&))
{
    const std::vector<Registration> snapshot = Registry();
    TernItem::RetainAll(items);
    for (const Registration& registration : snapshot)
        if (IsRegistered(registration))
            (registration.container->*notify)(items);
    TernItem::ReleaseAll(items);
}

} // namespace

TernItemContainer::TernItemContainer() { Registry().push_back({this, ++gNextSerial}); }

TernItemContainer::~TernItemContainer()
{
    auto& registry = Registry();
    auto it = std::find_if(registry.begin(), registry.end(), [this](const Registration& r) { return r.container == this; });
    if (it != registry.end())
        registry.erase(it);
}

void TernItemContainer::BroadcastAdded(const std::vector<TernItem*>& items)
{
    Broadcast(items, &TernItemContainer::ItemsAdded);
}

void TernItemContainer::BroadcastDeleted(const std::vector<TernItem*>& items)
{
    Broadcast(items, &TernItemContainer::ItemsDeleted);
}

void TernItemContainer::BroadcastModified(const std::vector<TernItem*>& items)
{
    Broadcast(items, &TernItemContainer::ItemsModified);
}

size_t TernItemContainer::GetRegisteredCount() { return Registry().size(); }

// Arrays of `T` listed at static initialization, each by a registration object of static
// storage that lives as long as the program: a room adds its rows or texts without anyone
// naming it. Reading the list is safe once static initialization is over.
#pragma once

#include <cstddef>

template <class T>
class TernStaticArrays {
public:
    // Lists `count` items from `items`, which outlive the registration.
    TernStaticArrays(const T* items, size_t count) : mItems(items), mCount(count), mNext(Head()) { Head() = this; }
    TernStaticArrays(const TernStaticArrays&) = delete;
    TernStaticArrays& operator=(const TernStaticArrays&) = delete;

    // Calls `visit` with every listed item, the last listed array first, each array in
    // its order, until `visit` returns false; false when it did.
    template <class Visit>
    static bool ForEach(Visit visit)
    {
        for (const TernStaticArrays* node = Head(); node; node = node->mNext)
            for (size_t i = 0; i < node->mCount; ++i)
                if (!visit(node->mItems[i]))
                    return false;
        return true;
    }

private:
    static TernStaticArrays*& Head()
    {
        static TernStaticArrays* head = nullptr;
        return head;
    }

    const T* mItems;
    size_t mCount;
    TernStaticArrays* mNext;
};

// A list of values that translation units add themselves to at library initialisation: a
// static TernStaticList<T>::Entry adds its value, All() answers them (in no particular
// order; a list whose order matters sorts them). Lists are filled before main and only
// read afterwards.
#pragma once
#include <vector>

template <class T>
class TernStaticList {
public:
    class Entry {
    public:
        explicit Entry(T value) : mValue(value), mNext(Head()) { Head() = this; }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        T mValue;
        Entry* mNext;
        friend class TernStaticList;
    };

    static std::vector<T> All()
    {
        std::vector<T> values;
        for (const Entry* entry = Head(); entry; entry = entry->mNext)
            values.push_back(entry->mValue);
        return values;
    }

private:
    static Entry*& Head()
    {
        static Entry* head = nullptr;
        return head;
    }
};

#define TERN_STATIC_LIST_CONCAT_(a, b) a##b
#define TERN_STATIC_LIST_CONCAT(a, b) TERN_STATIC_LIST_CONCAT_(a, b)

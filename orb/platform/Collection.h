#pragma once
// The automation keyed collection: insertion order, keys compared without regard to ASCII case,
// lookup by key or by 1-based index, with that collection's error numbers (457 duplicate key,
// 5 missing key, 9 index out of range).

#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"

namespace zembra::platform {

std::string foldCase(std::string_view key);

// Hash and equality of keys without regard to ASCII case; transparent, so lookups take views.
struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept;
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

template <class T>
class Collection {
public:
    struct Entry {
        std::string key;  // as added; empty for an item added without a key
        T value;
    };
    using iterator = typename std::list<Entry>::iterator;
    using const_iterator = typename std::list<Entry>::const_iterator;

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    bool empty() const { return items_.empty(); }

    void Add(T item) { items_.push_back(Entry{{}, std::move(item)}); }
    // Adds under a key; an empty key is a key like any other.
    void Add(T item, std::string_view key) {
        if (index_.contains(key)) raisePlatform(errDuplicateKey);
        items_.push_back(Entry{std::string(key), std::move(item)});
        index_.emplace(items_.back().key, std::prev(items_.end()));
    }

    bool Contains(std::string_view key) const { return index_.contains(key); }
    // The item under the key, or null when there is none.
    T* find(std::string_view key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->value;
    }
    const T* find(std::string_view key) const { return const_cast<Collection*>(this)->find(key); }

    T& Item(std::string_view key) {
        T* found = find(key);
        if (found == nullptr) raisePlatform(errInvalidCall);
        return *found;
    }
    T& Item(int32_t index) { return at(index)->value; }

    void Remove(std::string_view key) {
        auto it = index_.find(key);
        if (it == index_.end()) raisePlatform(errInvalidCall);
        items_.erase(it->second);
        index_.erase(it);
    }
    void Remove(int32_t index) {
        auto it = at(index);
        if (!it->key.empty()) index_.erase(index_.find(std::string_view(it->key)));
        items_.erase(it);
    }
    void Clear() {
        items_.clear();
        index_.clear();
    }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    iterator at(int32_t index) {
        if (index < 1 || index > Count()) raisePlatform(errSubscript);
        return std::next(items_.begin(), index - 1);
    }

    std::list<Entry> items_;
    std::unordered_map<std::string, iterator, NoCaseHash, NoCaseEqual> index_;
};

}  // namespace zembra::platform

#pragma once
// The items a stream has met, for CDR indirections to them: reading, the item read at each
// position; writing, the position each item went to, found by the item's identity. One table per
// kind of item, typed by what it holds.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "orb/platform/Collection.h"

namespace zembra {

class cOrbTypeCode;
class cOrbValueBase;

template <class Item, class Identity, class Hash = std::hash<Identity>, class Equal = std::equal_to<Identity>>
class IndirectionTable {
public:
    // --- Reading ---
    void recordRead(int32_t position, Item item) { read_.insert_or_assign(position, std::move(item)); }
    // What was read at the position, or null.
    const Item* readAt(int32_t position) const {
        auto it = read_.find(position);
        return it == read_.end() ? nullptr : &it->second;
    }

    // --- Writing ---
    void recordWritten(Identity identity, int32_t position) {
        written_.insert_or_assign(std::move(identity), position);
    }
    // Where the item went, or nothing when it was not written.
    template <class Key>
    std::optional<int32_t> writtenAt(const Key& identity) const {
        auto it = written_.find(identity);
        if (it == written_.end()) return std::nullopt;
        return it->second;
    }
    // Octets from the position on were taken back: what went there is no longer written.
    void forgetWrittenFrom(int32_t position) {
        std::erase_if(written_, [&](const auto& entry) { return entry.second >= position; });
    }

private:
    std::unordered_map<int32_t, Item> read_;
    std::unordered_map<Identity, int32_t, Hash, Equal> written_;
};

// TypeCodes: written ones by the object itself, so that two TypeCodes whose ids differ only in
// case, or are both empty, are written as two.
using TypeCodeTable = IndirectionTable<std::shared_ptr<cOrbTypeCode>, const cOrbTypeCode*>;
// Values: written ones by their UniqueId.
using ValueTable = IndirectionTable<std::shared_ptr<cOrbValueBase>, int32_t>;
// Repository ids: written ones by the id itself, compared exactly (ids are case-sensitive).
using RepIdTable = IndirectionTable<std::string, std::string>;

}  // namespace zembra

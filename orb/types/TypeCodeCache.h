#pragma once
// The TypeCode factory and its cache: one shared TypeCode per identity string (ChId). Anonymous
// kinds are cached under their structural form ("T#3", "string<5>", "sequence<T#3>",
// "T#3[10]"), named kinds under their repository id, in two key spaces that never meet. Named
// kinds are made as a placeholder and completed in place, so a type can refer to itself.
//
// The ORB owns one and forwards its create members here. The cache holds its TypeCodes
// strongly; shutdown (and the destructor) destroys each, which breaks any cycle among them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "orb/platform/Collection.h"

namespace zembra {

class cOrbTypeCode;
class c_StringSeq;
class cCBStructMemberSeq;
class cCBUnionMemberSeq;
class cCBValueMemberSeq;

class TypeCodeCache {
public:
    TypeCodeCache() = default;
    TypeCodeCache(const TypeCodeCache&) = delete;
    TypeCodeCache& operator=(const TypeCodeCache&) = delete;
    ~TypeCodeCache();

    // --- The ORB's create members, in its order ---

    std::shared_ptr<cOrbTypeCode> createPrimitiveTc(int32_t kind);
    std::shared_ptr<cOrbTypeCode> createStructTc(const std::string& id, const std::string& name,
                                                 const std::shared_ptr<cCBStructMemberSeq>& members);
    std::shared_ptr<cOrbTypeCode> createUnionTc(const std::string& id, const std::string& name,
                                                const std::shared_ptr<cOrbTypeCode>& discriminator_type,
                                                const std::shared_ptr<cCBUnionMemberSeq>& members);
    std::shared_ptr<cOrbTypeCode> createEnumTc(const std::string& id, const std::string& name,
                                               const std::shared_ptr<c_StringSeq>& members);
    std::shared_ptr<cOrbTypeCode> createAliasTc(const std::string& id, const std::string& name,
                                                const std::shared_ptr<cOrbTypeCode>& original_type);
    std::shared_ptr<cOrbTypeCode> createExceptionTc(const std::string& id, const std::string& name,
                                                    const std::shared_ptr<cCBStructMemberSeq>& members);
    std::shared_ptr<cOrbTypeCode> createInterfaceTc(const std::string& id, const std::string& name);
    std::shared_ptr<cOrbTypeCode> createStringTc(int32_t bound);
    std::shared_ptr<cOrbTypeCode> createWstringTc(int32_t bound);
    std::shared_ptr<cOrbTypeCode> createFixedTc(int16_t digits, int16_t scale_);
    std::shared_ptr<cOrbTypeCode> createSequenceTc(int32_t bound, const std::shared_ptr<cOrbTypeCode>& element_type);
    std::shared_ptr<cOrbTypeCode> createRecursiveSequenceTc(int32_t bound, int32_t offset);
    std::shared_ptr<cOrbTypeCode> createArrayTc(int32_t Length, const std::shared_ptr<cOrbTypeCode>& element_type);
    std::shared_ptr<cOrbTypeCode> createValueTc(const std::string& id, const std::string& name, int16_t type_modifier,
                                                const std::shared_ptr<cOrbTypeCode>& concrete_base,
                                                const std::shared_ptr<cCBValueMemberSeq>& members);
    std::shared_ptr<cOrbTypeCode> createValueBoxTc(const std::string& id, const std::string& name,
                                                   const std::shared_ptr<cOrbTypeCode>& boxed_type);
    std::shared_ptr<cOrbTypeCode> createNativeTc(const std::string& id, const std::string& name);
    // The cached TypeCode of ChId when it is of kind (or a placeholder that can become it); one of
    // another kind is removed and destroyed. Null on a miss.
    std::shared_ptr<cOrbTypeCode> getCachedTc(const std::string& ChId, int32_t kind);
    // getCachedTc among the repository ids.
    std::shared_ptr<cOrbTypeCode> getRecursiveTc(const std::string& id, int32_t kind);
    // The placeholder cached under id, made when there is none; a completed TypeCode cached
    // under id is removed and destroyed first.
    std::shared_ptr<cOrbTypeCode> createRecursiveTc(const std::string& id);
    std::shared_ptr<cOrbTypeCode> createAbstractInterfaceTc(const std::string& id, const std::string& name);
    std::shared_ptr<cOrbTypeCode> createLocalInterfaceTc(const std::string& id, const std::string& name);
    // This ORB makes no component, home or event TypeCodes: these return null.
    std::shared_ptr<cOrbTypeCode> createComponentTc(const std::string& id, const std::string& name);
    std::shared_ptr<cOrbTypeCode> createHomeTc(const std::string& id, const std::string& name);
    std::shared_ptr<cOrbTypeCode> createEventTc(const std::string& id, const std::string& name, int16_t type_modifier,
                                                const std::shared_ptr<cOrbTypeCode>& concrete_base,
                                                const std::shared_ptr<cCBValueMemberSeq>& members);

    // The TypeCode cached under a repository id, looked at only: nothing is removed or made.
    std::shared_ptr<cOrbTypeCode> cachedById(const std::string& id) const;

    // --- Life cycle ---

    // Destroys every cached TypeCode in the cache's order and drops the cache; the next lookup
    // starts a new one. Holders of a TypeCode keep a destroyed one (kind -2).
    void shutdown() noexcept;
    // Whether a lookup has made the cache since the last shutdown, and how many it holds.
    bool exists() const { return colTypeCodes_ != nullptr; }
    int32_t count() const { return colTypeCodes_ ? colTypeCodes_->Count() : 0; }

private:
    enum class KeySpace : char { Structural = 's', RepositoryId = 'r' };
    // The collection's key: the space's mark, then the ChId, so the spaces cannot collide.
    static std::string keyOf(KeySpace space, const std::string& ChId);
    // The cache's lookup and its kind test (getCachedTc's steps), within one key space.
    std::shared_ptr<cOrbTypeCode> lookup(KeySpace space, const std::string& ChId, int32_t kind);
    void add(KeySpace space, const std::string& ChId, const std::shared_ptr<cOrbTypeCode>& tc);
    void remove(KeySpace space, const std::string& ChId);
    platform::Collection<std::shared_ptr<cOrbTypeCode>>& cache();
    // The anonymous kinds: a hit, or a new TypeCode that setUp prepares, cached only when it
    // succeeds. element, when given, must be the hit's very element, or the hit is stale.
    template <class SetUp>
    std::shared_ptr<cOrbTypeCode> anonymous(const std::string& ChId, int32_t kind,
                                            const std::shared_ptr<cOrbTypeCode>& element, SetUp&& setUp);

    // The named kinds: the placeholder of id, which complete finishes in place.
    template <class Complete>
    std::shared_ptr<cOrbTypeCode> named(std::string_view label, const std::string& id, Complete&& complete);

    std::unique_ptr<platform::Collection<std::shared_ptr<cOrbTypeCode>>> colTypeCodes_;
};

}  // namespace zembra

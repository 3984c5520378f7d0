// The TypeCode factory: the ChId of each anonymous form, the cache's lookup, the placeholder
// that every named kind is completed from, and the shutdown that destroys what is cached.

#include "orb/types/TypeCodeCache.h"

#include <vector>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/types/TCKind.h"
#include "orb/types/cOrbTypeCode.h"

namespace zembra {
namespace {

// Hands out shared TypeCodes so that equal requests get the same object for as long as it stays
// cached. Anonymous kinds are keyed by a ChId spelled from their shape and go through anonymous(),
// which looks the key up and builds on a miss. Named kinds are keyed by repository id and go
// through named(), which takes the id's placeholder from createRecursiveTc() and completes it in
// place. Both paths rest on lookup(), which also evicts an entry of an unfitting kind. The
// collection is made on first need and given up by shutdown(), after which a new request starts an
// empty one.
std::string primitiveChId(int32_t kind) { return "T#" + std::to_string(kind); }

// "string", or "string<N>" for a bound N other than 0; the same for the other bounded forms.
std::string boundedChId(std::string_view form, int32_t bound) {
    std::string chId(form);
    if (bound != 0) chId += "<" + std::to_string(bound) + ">";
    return chId;
}

}  // namespace

TypeCodeCache::~TypeCodeCache() { shutdown(); }

// The key space becomes the first character of the key, so a repository id that happens to read
// "string" cannot meet the structural entry of that name. Every access by key has to build its key
// here.
std::string TypeCodeCache::keyOf(KeySpace space, const std::string& ChId) {
    std::string key(1, static_cast<char>(space));
    key += ChId;
    return key;
}

platform::Collection<std::shared_ptr<cOrbTypeCode>>& TypeCodeCache::cache() {
    if (!colTypeCodes_) colTypeCodes_ = std::make_unique<platform::Collection<std::shared_ptr<cOrbTypeCode>>>();
    return *colTypeCodes_;
}

// Returns the cached TypeCode, or null when there is none or when the entry does not pass
// isKindOrRecTc(kind). In the second case the entry is also removed and destroyed, so asking with
// a different kind can change the cache, and a caller that gets null may add under the same key.
std::shared_ptr<cOrbTypeCode> TypeCodeCache::lookup(KeySpace space, const std::string& ChId, int32_t kind) {
    if (!colTypeCodes_) {
        cache();
        return nullptr;
    }
    const std::string key = keyOf(space, ChId);
    const std::shared_ptr<cOrbTypeCode>* found = colTypeCodes_->find(key);
    if (found == nullptr) return nullptr;
    // A copy of the pointer, not a reference: found points into the collection, and Remove below
    // would leave it dangling before destroy() is reached.
    std::shared_ptr<cOrbTypeCode> tc = *found;
    if (!tc->isKindOrRecTc(kind)) {
        colTypeCodes_->Remove(key);
        // Other holders share this object, so they see it destroyed too; compare anonymous(),
        // which drops an outdated entry without destroying it.
        tc->destroy();
        return nullptr;
    }
    return tc;
}

// A pure query: unlike lookup() it tests no kind, evicts nothing and does not create the
// collection, so the caller has to check the kind of what it gets.
std::shared_ptr<cOrbTypeCode> TypeCodeCache::cachedById(const std::string& id) const {
    if (!colTypeCodes_) return nullptr;
    const std::shared_ptr<cOrbTypeCode>* found = colTypeCodes_->find(keyOf(KeySpace::RepositoryId, id));
    return found ? *found : nullptr;
}

void TypeCodeCache::add(KeySpace space, const std::string& ChId, const std::shared_ptr<cOrbTypeCode>& tc) {
    cache().Add(tc, keyOf(space, ChId));
}

void TypeCodeCache::remove(KeySpace space, const std::string& ChId) { cache().Remove(keyOf(space, ChId)); }

// A second call finds no collection and returns at once, so the destructor may follow an explicit
// shutdown.
void TypeCodeCache::shutdown() noexcept {
    if (!colTypeCodes_) return;
    // Over a copy: destroying one may free others, never the collection's entries themselves.
    std::vector<std::shared_ptr<cOrbTypeCode>> cached;
    cached.reserve(static_cast<size_t>(colTypeCodes_->Count()));
    for (const auto& entry : *colTypeCodes_) cached.push_back(entry.value);
    // The collection goes before the first destroy(), so code reached from there finds an empty
    // cache instead of entries that are being torn down.
    colTypeCodes_.reset();
    // Releasing the references would not be enough, since TypeCodes held elsewhere would live on
    // untouched; destroy() reaches those as well.
    for (const auto& tc : cached) tc->destroy();
}

// --- Lookups ---

std::shared_ptr<cOrbTypeCode> TypeCodeCache::getCachedTc(const std::string& ChId, int32_t kind) {
    return labeled("getCachedTc", [&] {
        // Anonymous kinds, and the Object and ValueBase TypeCodes under their "T#" keys, are
        // structural; everything else is asked for by repository id.
        const TCKindInfo* info = tcKindInfo(kind);
        // For example, tk_string is primitive and not completable, so it is structural whatever
        // the ChId. tk_objref is both, so the ChId decides: "T#14" is structural, an "IDL:..." id
        // is not. tk_struct is not primitive and goes by repository id, as does a kind outside the
        // table, for which info is null.
        const bool structural =
            info != nullptr && ((info->primitive && !info->completable) || kind == tk_sequence || kind == tk_array ||
                                (info->primitive && platform::NoCaseEqual{}(ChId, primitiveChId(kind))));
        return lookup(structural ? KeySpace::Structural : KeySpace::RepositoryId, ChId, kind);
    });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::getRecursiveTc(const std::string& id, int32_t kind) {
    return labeled("getRecursiveTc", [&] { return lookup(KeySpace::RepositoryId, id, kind); });
}

// Gives the one TypeCode that stands for id until its definition arrives. To describe a struct
// that contains a sequence of itself, a caller takes this placeholder, passes it to
// createSequenceTc() and then calls createStructTc() with the same id.
std::shared_ptr<cOrbTypeCode> TypeCodeCache::createRecursiveTc(const std::string& id) {
    return labeled("createRecursiveTc", [&] {
        std::shared_ptr<cOrbTypeCode> tc = getRecursiveTc(id, kTcPlaceholder);
        if (tc) return tc;
        tc = std::make_shared<cOrbTypeCode>();
        // Set up before it is added, so an exception here leaves no half-made entry in the cache.
        tc->init2RecursiveTc(id);
        add(KeySpace::RepositoryId, id, tc);
        return tc;
    });
}

// --- Anonymous kinds ---

template <class SetUp>
std::shared_ptr<cOrbTypeCode> TypeCodeCache::anonymous(const std::string& ChId, int32_t kind,
                                                       const std::shared_ptr<cOrbTypeCode>& element, SetUp&& setUp) {
    // A hit counts only if its content type is the very object passed in; the comparison is by
    // pointer, because two elements can spell the same ChId. Kinds without an element pass null
    // and skip that test.
    std::shared_ptr<cOrbTypeCode> tc = lookup(KeySpace::Structural, ChId, kind);
    if (tc && element && tc->contentType() != element) {
        // The element's ChId matches but the element was replaced since: the old TypeCode stays
        // with its holders, the cache takes a new one.
        remove(KeySpace::Structural, ChId);
        // Clearing the local pointer makes the test below fail, so control falls through to
        // building the replacement.
        tc.reset();
    }
    if (tc) return tc;
    tc = std::make_shared<cOrbTypeCode>();
    // As in createRecursiveTc(), the set-up comes before add(), so a TypeCode whose set-up throws
    // is never cached.
    setUp(*tc);
    add(KeySpace::Structural, ChId, tc);
    return tc;
}

// Kind 3 is cached as "T#3". For tk_objref and tk_value this yields the "T#14" and "T#29" entries
// that getCachedTc() recognises as structural, apart from any interface or value cached by
// repository id.
std::shared_ptr<cOrbTypeCode> TypeCodeCache::createPrimitiveTc(int32_t kind) {
    return labeled("createPrimitiveTc", [&] {
        const std::string chId = primitiveChId(kind);
        return anonymous(chId, kind, nullptr, [&](cOrbTypeCode& tc) { tc.init2PrimitiveTc(chId, kind); });
    });
}

// The bound is part of the key, so "string<10>" and "string" are separate TypeCodes. The key also
// differs from the "T#18" that createPrimitiveTc() would use for tk_string.
std::shared_ptr<cOrbTypeCode> TypeCodeCache::createStringTc(int32_t bound) {
    return labeled("createStringTc", [&] {
        const std::string chId = boundedChId("string", bound);
        return anonymous(chId, tk_string, nullptr, [&](cOrbTypeCode& tc) { tc.init2stringTc(chId, bound); });
    });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createWstringTc(int32_t bound) {
    return labeled("createWstringTc", [&] {
        const std::string chId = boundedChId("wstring", bound);
        return anonymous(chId, tk_wstring, nullptr, [&](cOrbTypeCode& tc) { tc.init2WstringTC(chId, bound); });
    });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createFixedTc(int16_t digits, int16_t scale_) {
    return labeled("createFixedTc", [&] {
        const std::string chId = "fixed<" + std::to_string(digits) + "," + std::to_string(scale_) + ">";
        return anonymous(chId, tk_fixed, nullptr, [&](cOrbTypeCode& tc) { tc.init2FixedTc(chId, digits, scale_); });
    });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createSequenceTc(int32_t bound,
                                                              const std::shared_ptr<cOrbTypeCode>& element_type) {
    return labeled("createSequenceTc", [&] {
        // An element with ChId "T#3" gives "sequence<T#3>" for bound 0 and "sequence<T#3,5>" for
        // bound 5. Nested types spell out their whole structure this way.
        std::string chId = "sequence<" + platform::deref(element_type).getChId();
        if (bound != 0) chId += "," + std::to_string(bound);
        chId += ">";
        return anonymous(chId, tk_sequence, element_type,
                         [&](cOrbTypeCode& tc) { tc.init2SequenceTc(chId, bound, element_type); });
    });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createRecursiveSequenceTc(int32_t, int32_t) {
    // Both arguments are ignored and the call always raises. The lambda names its return type
    // because it has no return statement; deduced as void, it would give labeled() no pointer to
    // return.
    return labeled("createRecursiveSequenceTc",
                   [&]() -> std::shared_ptr<cOrbTypeCode> { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createArrayTc(int32_t Length,
                                                           const std::shared_ptr<cOrbTypeCode>& element_type) {
    return labeled("createArrayTc", [&] {
        // Dimensions are appended, so the outermost comes last: an element "T#3[4]" with Length 2
        // becomes "T#3[4][2]".
        const std::string chId = platform::deref(element_type).getChId() + "[" + std::to_string(Length) + "]";
        return anonymous(chId, tk_array, element_type,
                         [&](cOrbTypeCode& tc) { tc.init2ArrayTc(chId, Length, element_type); });
    });
}

// --- Named kinds: the placeholder of the id, completed in place ---

template <class Complete>
std::shared_ptr<cOrbTypeCode> TypeCodeCache::named(std::string_view label, const std::string& id, Complete&& complete) {
    return labeled(label, [&] {
        // Completing the cached object itself, not a new one, is what closes recursive types:
        // members that already hold the placeholder then hold the finished type. If complete
        // throws, the TypeCode stays cached under id.
        std::shared_ptr<cOrbTypeCode> tc = createRecursiveTc(id);
        complete(*tc);
        return tc;
    });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createStructTc(const std::string& id, const std::string& name,
                                                            const std::shared_ptr<cCBStructMemberSeq>& members) {
    return named("createStructTc", id, [&](cOrbTypeCode& tc) { tc.setRecTc2StructTc(name, members); });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createUnionTc(const std::string& id, const std::string& name,
                                                           const std::shared_ptr<cOrbTypeCode>& discriminator_type,
                                                           const std::shared_ptr<cCBUnionMemberSeq>& members) {
    return named("createUnionTc", id,
                 [&](cOrbTypeCode& tc) { tc.setRecTc2UnionTc(name, discriminator_type, members); });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createEnumTc(const std::string& id, const std::string& name,
                                                          const std::shared_ptr<c_StringSeq>& members) {
    return named("createEnumTc", id, [&](cOrbTypeCode& tc) { tc.setRecTc2EnumTc(name, members); });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createAliasTc(const std::string& id, const std::string& name,
                                                           const std::shared_ptr<cOrbTypeCode>& original_type) {
    return named("createAliasTc", id, [&](cOrbTypeCode& tc) { tc.setRecTc2AliasTc(name, original_type); });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createExceptionTc(const std::string& id, const std::string& name,
                                                               const std::shared_ptr<cCBStructMemberSeq>& members) {
    return named("createExceptionTc", id, [&](cOrbTypeCode& tc) { tc.setRecTc2ExceptionTc(name, members); });
}

// This is for interfaces with their own repository id; the general object reference TypeCode comes
// from createPrimitiveTc(tk_objref).
std::shared_ptr<cOrbTypeCode> TypeCodeCache::createInterfaceTc(const std::string& id, const std::string& name) {
    return named("createInterfaceTc", id, [&](cOrbTypeCode& tc) { tc.setRecTc2InterfaceTc(name); });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createValueTc(const std::string& id, const std::string& name,
                                                           int16_t type_modifier,
                                                           const std::shared_ptr<cOrbTypeCode>& concrete_base,
                                                           const std::shared_ptr<cCBValueMemberSeq>& members) {
    return named("createValueTc", id,
                 [&](cOrbTypeCode& tc) { tc.setRecTc2ValueTc(name, type_modifier, concrete_base, members); });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createValueBoxTc(const std::string& id, const std::string& name,
                                                              const std::shared_ptr<cOrbTypeCode>& boxed_type) {
    return named("createValueBoxTc", id, [&](cOrbTypeCode& tc) { tc.setRecTc2ValueBoxTc(name, boxed_type); });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createNativeTc(const std::string& id, const std::string& name) {
    return named("createNativeTc", id, [&](cOrbTypeCode& tc) { tc.setRecTc2NativeTc(name); });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createAbstractInterfaceTc(const std::string& id, const std::string& name) {
    return named("createAbstractInterfaceTc", id, [&](cOrbTypeCode& tc) { tc.setRecTc2AbstractInterfaceTc(name); });
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createLocalInterfaceTc(const std::string& id, const std::string& name) {
    return named("createLocalInterfaceTc", id, [&](cOrbTypeCode& tc) { tc.setRecTc2LocalInterfaceTc(name); });
}

// Returns null without raising or touching the cache, as do the home and event forms below, so
// callers have to test the result before using it.
std::shared_ptr<cOrbTypeCode> TypeCodeCache::createComponentTc(const std::string&, const std::string&) {
    return nullptr;
}

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createHomeTc(const std::string&, const std::string&) { return nullptr; }

std::shared_ptr<cOrbTypeCode> TypeCodeCache::createEventTc(const std::string&, const std::string&, int16_t,
                                                           const std::shared_ptr<cOrbTypeCode>&,
                                                           const std::shared_ptr<cCBValueMemberSeq>&) {
    return nullptr;
}

}  // namespace zembra

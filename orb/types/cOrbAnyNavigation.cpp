// The Any's position over its components, the length of a sequence, and the union steps.

#include <utility>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/types/TCKind.h"
#include "orb/types/TypeNesting.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/cOrbTypeCode.h"

namespace zembra {
namespace {

// Moves an Any's position over its components, resizes sequences and keeps the two slots of a
// union. Position -1 stands for the Any itself, and the positions of nested Anys together form the
// path that typed access follows. The component count can be known while the components are still
// held as octets, so code that indexes the component vector of a sequence or struct materialises
// it first. Sequence and union calls test the kind of the Any they are called on and ignore its
// position.
[[noreturn]] void badParam() { mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO); }
[[noreturn]] void notImplemented() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }

}  // namespace

// --- Position ---

bool cOrbAny::setPos(int32_t index) {
    // Any index outside the components selects the Any itself and returns false. With 3
    // components, setPos(3) and setPos(-1) both leave -1.
    const bool inside = index >= 0 && index < lCompCount_;
    lCurPos_ = inside ? index : -1;
    return inside;
}

void cOrbAny::rewind() { setPos(0); }

// From -1 this enters the first component. After the last it returns false and leaves -1, so one
// more call starts again at 0.
bool cOrbAny::nextPos() { return setPos(lCurPos_ + 1); }

std::shared_ptr<cOrbAny> cOrbAny::currentComponent() {
    materialise();
    const auto at = static_cast<size_t>(lCurPos_);
    // The count and the vector are tested separately because they can differ: a union keeps two
    // slots even when its count is 1, and a slot may be null.
    if (lCurPos_ < 0 || lCurPos_ >= lCompCount_ || at >= aComponents_.size() || !aComponents_[at])
        platform::raisePlatform(platform::errSubscript);
    return aComponents_[at];
}

cOrbAny& cOrbAny::reached() {
    // A struct at position 1 whose component 1 is a sequence at position 2 leads to that
    // sequence's third element, provided the element itself stands at -1. An Any without
    // components must also stand at -1, since position 0 would raise errSubscript.
    cOrbAny* any = this;
    // Components nest no deeper than their types, except a discriminator stored from outside,
    // which may lead back up: the walk is bounded.
    for (int32_t depth = 0; any->lCurPos_ >= 0; ++depth) {
        if (depth >= kMaxTypeNesting)
            raiseTypeLimit(NestingUse::Other, "Nesting deeper than " + std::to_string(kMaxTypeNesting));
        // While a value is held its component vector is not filled, so this must come before the
        // bounds test.
        any->materialise();
        const auto at = static_cast<size_t>(any->lCurPos_);
        if (any->lCurPos_ >= any->lCompCount_ || at >= any->aComponents_.size())
            platform::raisePlatform(platform::errSubscript);
        any = &platform::deref(any->aComponents_[at]);
    }
    return *any;
}

void cOrbAny::requireKind(int32_t kind) const {
    if (lKind_ != kind) badParam();
}

// --- Sequence length ---

int32_t cOrbAny::seqGetLength() {
    return labeled("seqGetLength", [&] {
        // No materialise is needed: the count is already set for a held sequence.
        requireKind(tk_sequence);
        return lCompCount_;
    });
}

void cOrbAny::seqSetLength(int32_t newLen) {
    labeled("seqSetLength", [&] {
        requireKind(tk_sequence);
        // Both branches work on aComponents_, so the held octets must be turned into components
        // before either changes the length.
        materialise();
        const cOrbTypeCode& tc = platform::deref(oOrigType_);
        if (newLen > lCompCount_) {
            const int32_t bound = tc.Length();
            // A bound of 0 means unbounded, but kMaxComponents applies in either case. With bound
            // 5, a length of 6 is refused.
            if (bound != 0 && newLen > bound) badParam();
            if (newLen > kMaxComponents)
                mZembra::raiseSys(SysEx::IMP_LIMIT, 0, CompletedNO, "Too many components: " + std::to_string(newLen));
            // The new elements are built aside: a default that fails leaves the sequence as it was.
            const std::shared_ptr<cOrbTypeCode> element = tc.contentType();
            // This copies pointers, so existing elements stay the same objects for callers that
            // hold them.
            std::vector<std::shared_ptr<cOrbAny>> grown = aComponents_;
            grown.resize(static_cast<size_t>(lCompCount_));
            grown.reserve(static_cast<size_t>(newLen));
            for (int32_t i = lCompCount_; i < newLen; ++i) {
                auto c = std::make_shared<cOrbAny>();
                c->initByDefaultValue(element);
                grown.push_back(std::move(c));
            }
            aComponents_ = std::move(grown);
            // Uses the old count, so it must precede the next line: growing from 3 to 5 moves a
            // position of -1 to 3, the first new element. Other positions stay.
            if (lCurPos_ == -1) lCurPos_ = lCompCount_;
            lCompCount_ = newLen;
        } else if (newLen < lCompCount_) {
            // A negative length empties the sequence, as 0 does.
            const int32_t kept = newLen > 0 ? newLen : 0;
            aComponents_.resize(static_cast<size_t>(kept));
            lCompCount_ = kept;
            // Cutting 5 elements to 3 keeps position 2 but turns position 4 into -1.
            if (lCurPos_ >= kept) lCurPos_ = -1;
        }
    });
}

// --- Unions: kept as a discriminator at 0 and the member at 1 ---

std::shared_ptr<cOrbAny> cOrbAny::unionComponent(size_t index) const {
    if (index >= aComponents_.size() || !aComponents_[index]) platform::raisePlatform(platform::errSubscript);
    return aComponents_[index];
}

std::shared_ptr<cOrbAny> cOrbAny::unionGetDiscriminator() {
    return labeled("unionGetDiscriminator", [&]() -> std::shared_ptr<cOrbAny> {
        requireKind(tk_union);
        // An absent discriminator raises errSubscript here, before NO_IMPLEMENT is reached.
        unionComponent(0);
        notImplemented();
    });
}

void cOrbAny::unionSetDiscriminator(const std::shared_ptr<cOrbAny>& disc) {
    labeled("unionSetDiscriminator", [&] {
        requireKind(tk_union);
        platform::deref(disc);
        // Growing to two slots keeps what is there and adds nulls. The discriminator is stored as
        // the caller's own object, and it is already in place when NO_IMPLEMENT is raised.
        if (aComponents_.size() < 2) aComponents_.resize(2);
        aComponents_[0] = disc;
        notImplemented();
    });
}

void cOrbAny::unionSetComponentCount(std::string_view label, int32_t count) {
    labeled(label, [&] {
        requireKind(tk_union);
        // The vector keeps both slots whatever the count. A count of 1 hides the member from
        // setPos without dropping it.
        if (aComponents_.size() < 2) aComponents_.resize(2);
        lCurPos_ = 0;
        lCompCount_ = count;
        notImplemented();
    });
}

void cOrbAny::unionSetToDefaultMember() { unionSetComponentCount("unionSetToDefaultMember", 2); }

void cOrbAny::unionSetToNoActiveMember() { unionSetComponentCount("unionSetToNoActiveMember", 1); }

bool cOrbAny::unionHasNoActiveMember() {
    return labeled("unionHasNoActiveMember", [&] {
        requireKind(tk_union);
        return lCurPos_ == 0;
    });
}

std::shared_ptr<cOrbAny> cOrbAny::unionMember() {
    return labeled("unionMember", [&]() -> std::shared_ptr<cOrbAny> {
        requireKind(tk_union);
        unionComponent(1);
        notImplemented();
    });
}

}  // namespace zembra

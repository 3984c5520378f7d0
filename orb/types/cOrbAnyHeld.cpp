// The components of a held value, built from its octets when something reaches into them: the
// same tree, types and positions that reading them at once would have made.

#include <utility>

#include "orb/transport/cOrbStream.h"
#include "orb/types/HeldAnyValue.h"
#include "orb/types/TCKind.h"
#include "orb/types/cOrbAny.h"

namespace zembra {

void cOrbAny::materialise() {
    if (!held_) return;
    cOrbAny built;
    built.oOrigType_ = oOrigType_;
    built.lKind_ = lKind_;
    built.buildHeld(*held_, 0, held_->reader());
    aComponents_ = std::move(built.aComponents_);
    held_.reset();
}

// The octets were checked when they were read: this reads them again with the same reader.
void cOrbAny::buildHeld(const HeldAnyValue& held, int32_t node, cOrbStream& in) {
    const HeldAnyValue::Node& type = held.node(node);
    auto component = [&](int32_t i, int32_t n) {
        const HeldAnyValue::Node& of = held.node(n);
        auto c = std::make_shared<cOrbAny>();
        c->oType_ = of.type;
        c->oOrigType_ = of.orig;
        c->lKind_ = of.kind;
        c->lCurPos_ = -1;
        c->buildHeld(held, n, in);
        aComponents_[static_cast<size_t>(i)] = std::move(c);
    };
    switch (type.kind) {
        case tk_struct:
        case tk_except:
            sizeComponents(type.count);
            for (int32_t i = 0; i < type.count; ++i) component(i, held.member(type.first + i));
            return;
        case tk_sequence:
        case tk_array:
            sizeComponents(type.kind == tk_sequence ? in.readUlong() : type.bound);
            if (type.kind == tk_array) lCurPos_ = 0;
            for (int32_t i = 0; i < lCompCount_; ++i) component(i, type.first);
            return;
        default:
            readSlot(in, type.bound);
    }
}

}  // namespace zembra

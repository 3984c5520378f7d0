#pragma once
// The member records in an Any: one field at each position of the Any, taken or stored with the
// typed members, each followed by nextPos (also after the last field).

#include <memory>
#include <string>

#include "orb/foundation/mZembra.h"
#include "orb/platform/AutomationObject.h"
#include "orb/types/cOrbAny.h"

namespace zembra {

class cCBIDLType;

class AnyFieldCursor {
public:
    explicit AnyFieldCursor(const std::shared_ptr<cOrbAny>& any) : any_(platform::deref(any)) {}

    // The value of get(any) at the current position.
    template <class Get>
    auto take(Get&& get) {
        auto value = get(any_);
        any_.nextPos();
        return value;
    }
    template <class Insert>
    void put(Insert&& insert) {
        insert(any_);
        any_.nextPos();
    }
    // A type definition travels as a reference. Until the IDLType stub narrows references, a
    // record's type definition is always nil: only a nil one is taken or stored.
    void takeTypeDef() {
        if (take([](cOrbAny& a) { return a.getReference(); }) != nullptr) unsupported();
    }
    // An Any holds a type definition only as nil here: a reference would be lost on the way.
    void putTypeDef(const std::shared_ptr<cCBIDLType>& typeDef) {
        if (typeDef) unsupported();
        put([](cOrbAny& a) { a.insertReference(nullptr); });
    }

private:
    [[noreturn]] static void unsupported() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }

    cOrbAny& any_;
};

}  // namespace zembra

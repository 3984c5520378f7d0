// The ORB as TypeCode factory: the front object's getters, and the cache that ends with the
// ORB's shutdown.

#include <gtest/gtest.h>

#include "orb/core/cOrbImpl.h"
#include "orb/foundation/cZembra.h"
#include "orb/foundation/mZembra.h"
#include "orb/types/TCKind.h"
#include "orb/types/cOrbTypeCode.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/SystemExceptionRecord.h"

using namespace zembra;
using zembra::testing::raisedBy;
using zembra::testing::sysExNo;

namespace {

class TypeCodeFactory : public ::testing::Test {
protected:
    // The default ORB is shared by the whole process. Clearing the slot keeps an ORB left by
    // another test from serving the getters here, which would break GettersNeedALivingOrb.
    void SetUp() override { mZembra::defaultOrbSlot().reset(); }
    void TearDown() override {
        // The ORB is shut down while the slot still holds it, and only then released. False means
        // not to wait for the shutdown to complete.
        if (auto& orb = mZembra::defaultOrbSlot()) orb->shutdown(false);
        mZembra::defaultOrbSlot().reset();
        // A BadKind refusal leaves its user exception pending; it is taken here so that the next
        // test does not find it.
        mZembra::takeUserException();
    }

    static std::shared_ptr<cOrbTypeCode> tcOf(const platform::Variant& v) { return v.toObjectOf<cOrbTypeCode>(); }

    cZembra z;
};

TEST_F(TypeCodeFactory, GettersNeedALivingOrb) {
    // No init has been called in this test, so the getter has no ORB to ask and raises instead of
    // returning an empty Variant.
    EXPECT_EQ(raisedBy([&] { (void)z.TCLong(); }),
              sysExNo(0x40210, "BAD_INV_ORDER", 0, "Initialize an ORB before using it"));
}

TEST_F(TypeCodeFactory, EachGetterGivesTheSharedTypeCodeOfItsKind) {
    auto orb = z.init("", "127.0.0.1");
    // Pairs a getter, as a pointer to member, with the kind it must give, so one loop covers them
    // all.
    struct Getter {
        platform::Variant (cZembra::*get)() const;
        int32_t kind;
    };
    const Getter getters[] = {
        {&cZembra::TCNull, tk_null},
        {&cZembra::TCVoid, tk_void},
        {&cZembra::TCShort, tk_short},
        {&cZembra::TCLong, tk_long},
        {&cZembra::TCLonglong, tk_longlong},
        {&cZembra::TCUshort, tk_ushort},
        {&cZembra::TCUlong, tk_ulong},
        {&cZembra::TCUlonglong, tk_ulonglong},
        {&cZembra::TCFloat, tk_float},
        {&cZembra::TCDouble, tk_double},
        {&cZembra::TCLongdouble, tk_longdouble},
        {&cZembra::TCBoolean, tk_boolean},
        {&cZembra::TCChar, tk_char},
        {&cZembra::TCWChar, tk_wchar},
        {&cZembra::TCOctet, tk_octet},
        {&cZembra::TCAny, tk_any},
        {&cZembra::TCTypeCode, tk_TypeCode},
        {&cZembra::TCObject, tk_objref},
        {&cZembra::TCString, tk_string},
        {&cZembra::TCWstring, tk_wstring},
        {&cZembra::TCValueBase, tk_value},
    };
    for (const auto& g : getters) {
        auto tc = tcOf((z.*g.get)());
        ASSERT_NE(tc, nullptr) << g.kind;
        EXPECT_EQ(tc->kind(), g.kind);
        // Object identity is checked and not just equal kinds: asking the front object twice and
        // asking the ORB's factory directly must all lead to the one cached object.
        EXPECT_EQ(tcOf((z.*g.get)()), tc) << "one object per kind";
        EXPECT_EQ(orb->createPrimitiveTc(g.kind), tc);
    }
    // These two kinds carry a repository id even though they are made from the kind alone.
    EXPECT_EQ(tcOf(z.TCObject())->id(), "IDL:omg.org/CORBA/Object:1.0");
    EXPECT_EQ(tcOf(z.TCValueBase())->id(), "IDL:omg.org/CORBA/ValueBase:1.0");
}

// No component, home or event TypeCode is made from a kind alone: the factory's refusal reaches
// the caller.
TEST_F(TypeCodeFactory, ComponentHomeAndEventBaseRaiseBadKind) {
    // The returned ORB is not kept by the test, yet the getters still reach the factory: the ORB
    // does not depend on its caller to stay alive.
    z.init("", "127.0.0.1");
    const std::pair<platform::Variant (cZembra::*)() const, int32_t> getters[] = {
        {&cZembra::TCComponent, 34}, {&cZembra::TCHome, 35}, {&cZembra::TCEventBase, 36}};
    for (const auto& [get, kind] : getters) {
        auto e = raisedBy([&] { (void)(z.*get)(); });
        ASSERT_TRUE(e) << kind;
        EXPECT_EQ(e->Number, static_cast<int32_t>(0x800402FFu));
        // Shows that the refusal comes from the ORB's factory and passes through the getter with
        // its number, source and text intact.
        EXPECT_EQ(e->Source, "createPrimitiveTc:init2PrimitiveTc");
        EXPECT_EQ(e->Description,
                  "CORBA User Exception: [IDL:omg.org/CORBA/TypeCode/BadKind:1.0], cOrbTypeCodeBadKind, "
                  "lTCKind = " +
                      std::to_string(kind));
    }
}

// The completed shutdown destroys every cached TypeCode; the factory then starts anew.
TEST_F(TypeCodeFactory, ShutdownDestroysTheCachedTypeCodes) {
    auto orb = z.init("", "127.0.0.1");
    // Kept by the test beyond the shutdown, in contrast to the sequence below, to show what
    // becomes of a TypeCode that someone still holds.
    auto lng = tcOf(z.TCLong());
    auto p = orb->createRecursiveTc("IDL:Tree:1.0");
    auto seq = orb->createSequenceTc(0, p);
    // Watches the sequence without keeping it alive. Once seq and p are reset, it lives on only
    // through the ORB's cache.
    std::weak_ptr<cOrbTypeCode> watch = seq;
    seq.reset();
    p.reset();
    // The long, the recursive TypeCode and the sequence: dropping the test's own pointers has
    // removed none of them.
    EXPECT_EQ(orb->typeCodeCache().count(), 3);

    orb->shutdown(true);
    EXPECT_EQ(orb->state(), OrbState::ORB_STATE_SHUT_DOWN);
    // The object still exists because the test holds it, but it has been destroyed as a TypeCode
    // and is back in its initial state. Pointers taken before a shutdown are therefore valid to
    // hold but no longer describe a type.
    EXPECT_EQ(lng->kind(), kTcFresh);
    // The cache held the last reference, so the sequence is really gone and not just reset.
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(orb->typeCodeCache().exists());

    // The ORB object itself still makes TypeCodes after its shutdown. It builds a new one and does
    // not revive the destroyed lng.
    auto again = orb->createPrimitiveTc(tk_long);
    EXPECT_NE(again, lng);
    EXPECT_EQ(again->kind(), tk_long);
    // The front object is stricter than the factory: once the ORB is shut down its getters raise
    // the same error as before any init.
    EXPECT_EQ(raisedBy([&] { (void)z.TCLong(); }),
              sysExNo(0x40210, "BAD_INV_ORDER", 0, "Initialize an ORB before using it"));
}

}  // namespace

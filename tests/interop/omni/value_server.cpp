// omniORB's side of the valuetype tests: a Values object (tests/interop/idl/Values.idl) on
// loopback, with the factories of its value types registered. Once it serves it prints
// "ready port=P key=K" and runs until SIGTERM, SIGINT or the end of --seconds.

#include <omniORB4/CORBA.h>

#include <string>

#include "Values.hh"
#include "tests/interop/omni/OneObjectServer.h"

namespace {

constexpr std::string_view kUsage = "value_server [--port P] [--key K] [--ior FILE] [--giop 1.0|1.1|1.2] [--seconds N]";

class ValuesServant : public POA_ValueTest::Values {
public:
    ValueTest::Point* echoPoint(ValueTest::Point* p) override {
        // The caller keeps its own reference to the argument and the result is released
        // separately, so the same instance goes back with one reference more. Null goes back as
        // null.
        if (p) p->_add_ref();
        return p;
    }
    // Compares instances, not contents: two separate points with equal members answer false, and
    // so do two nulls.
    CORBA::Boolean samePoint(ValueTest::Point* a, ValueTest::Point* b) override { return a != nullptr && a == b; }
    ValueTest::Node* echoNode(ValueTest::Node* n) override {
        if (n) n->_add_ref();
        return n;
    }
    ValueTest::Point* nullPoint() override { return nullptr; }
    ValueTest::Base* makeDerived(CORBA::Long n) override {
        auto* p = new OBV_ValueTest::Point(n + 1, n + 2);
        auto* d = new OBV_ValueTest::Derived();
        d->n(n);
        d->p(p);
        // The setter has taken a reference of its own, so the one from new is dropped here and the
        // derived value alone keeps the point. For n = 5 the point is built from 6 and 7, n is 5
        // and m is 8.
        p->_remove_ref();
        d->m(n + 3);
        return d;
    }
    ValueTest::Base* makeBig(CORBA::Long count) override {
        auto* b = new OBV_ValueTest::Big();
        b->n(count);
        ValueTest::Longs data;
        data.length(static_cast<CORBA::ULong>(count));
        // Each element holds its own index, so a count of 3 gives 0, 1, 2.
        for (CORBA::Long i = 0; i < count; ++i) data[static_cast<CORBA::ULong>(i)] = i;
        b->data(data);
        return b;
    }
};

template <class Init>
void registerFactory(CORBA::ORB_ptr orb, const char* id) {
    CORBA::ValueFactoryBase_var factory = new Init();
    // Registering returns the factory that held this id before, or null; old takes that reference
    // and releases it.
    CORBA::ValueFactoryBase_var old = orb->register_value_factory(id, factory);
}

void registerFactories(CORBA::ORB_ptr orb) {
    registerFactory<ValueTest::Point_init>(orb, "IDL:ValueTest/Point:1.0");
    registerFactory<ValueTest::Node_init>(orb, "IDL:ValueTest/Node:1.0");
    registerFactory<ValueTest::Base_init>(orb, "IDL:ValueTest/Base:1.0");
    registerFactory<ValueTest::Derived_init>(orb, "IDL:ValueTest/Derived:1.0");
    registerFactory<ValueTest::Big_init>(orb, "IDL:ValueTest/Big:1.0");
}

}  // namespace

int main(int argc, char** argv) {
    return zembra::interop::oneObjectMain<ValuesServant>(argc, argv, "value_server", kUsage, "Values",
                                                         registerFactories);
}

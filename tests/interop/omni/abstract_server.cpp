// An omniORB server of AbstractTest::Abstracts (tests/interop/idl/Abstract.idl) on loopback: it
// echoes the abstract interface it is sent, says what it received, and hands out its own Thing
// (under the key "Thing"), a Box or nil. Once it serves it prints "ready port=P key=K" and runs
// until SIGTERM, SIGINT or the end of --seconds.

#include <omniORB4/CORBA.h>

#include <string>

#include "Abstract.hh"
#include "tests/interop/omni/ServerSupport.h"

namespace {

constexpr std::string_view kUsage =
    "abstract_server [--port P] [--key K] [--ior FILE] [--giop 1.0|1.1|1.2] [--seconds N]";

// omniidl leaves the reference count of a value that supports an interface, and its factory, to
// the program.
class BoxValue : public OBV_AbstractTest::Box, public CORBA::DefaultValueRefCountBase {
public:
    BoxValue() = default;
    BoxValue(CORBA::Long w, CORBA::Long h) : OBV_AbstractTest::Box(w, h) {}
};

class BoxFactory : public CORBA::ValueFactoryBase {
public:
    CORBA::ValueBase* create_for_unmarshal() override { return new BoxValue; }
};

class ThingServant : public POA_AbstractTest::Thing {
public:
    CORBA::Long id() override { return 7; }
};

class AbstractsServant : public POA_AbstractTest::Abstracts {
public:
    explicit AbstractsServant(AbstractTest::Thing_ptr thing) : thing_(AbstractTest::Thing::_duplicate(thing)) {}

    AbstractTest::Shape_ptr echoShape(AbstractTest::Shape_ptr s) override { return AbstractTest::Shape::_duplicate(s); }

    char* describe(AbstractTest::Shape_ptr s) override {
        if (CORBA::is_nil(s)) return CORBA::string_dup("nil");
        CORBA::Object_var obj = s->_to_object();
        if (!CORBA::is_nil(obj))
            return CORBA::string_dup(obj->_is_equivalent(thing_) ? "object thing" : "object other");
        CORBA::ValueBase_var value = s->_to_value();
        AbstractTest::Box* box = AbstractTest::Box::_downcast(value.in());
        if (!box) return CORBA::string_dup("value other");
        return CORBA::string_dup(("value " + std::to_string(box->w()) + "x" + std::to_string(box->h())).c_str());
    }

    AbstractTest::Shape_ptr makeThing() override { return AbstractTest::Thing::_duplicate(thing_); }

    AbstractTest::Shape_ptr makeBox(CORBA::Long w, CORBA::Long h) override { return new BoxValue(w, h); }

    AbstractTest::Shape_ptr nullShape() override { return AbstractTest::Shape::_nil(); }

private:
    AbstractTest::Thing_var thing_;
};

int serve(const zembra::interop::ServerOptions& o, const sigset_t& stopSignals) {
    using namespace zembra::interop;
    CORBA::ORB_var orb = serverOrbArgs("abstract_server", o).initOrb();
    CORBA::ValueFactoryBase_var boxFactory = new BoxFactory;
    CORBA::ValueFactoryBase_var old = orb->register_value_factory(AbstractTest::Box::_PD_repoId, boxFactory);

    PortableServer::POA_var poa = keyedPoa(orb);
    PortableServer::ServantBase_var thing = new ThingServant;
    CORBA::Object_var thingObj = activateUnder(poa, "Thing", thing);
    AbstractTest::Thing_var thingRef = AbstractTest::Thing::_narrow(thingObj);
    PortableServer::ServantBase_var servant = new AbstractsServant(thingRef);
    CORBA::Object_var ref = activateUnder(poa, o.key, servant);
    return publishAndServe(orb, poa, ref, "abstract_server", o.iorFile, o.key, stopSignals, o.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    return zembra::interop::serverMain(argc, argv, "abstract_server", kUsage, "Abstracts", serve);
}

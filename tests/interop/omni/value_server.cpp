// omniORB's side of the valuetype tests: a Values object on a free loopback port. Once it serves
// it prints "ready port=P key=K" and writes its IOR to the --ior file; it runs until SIGTERM.
//   value_server --port 0 --key Values --giop 1.2 --ior FILE

#include <fstream>
#include <iostream>
#include <string>

#include "Values.hh"
#include "tests/interop/omni/OrbArgs.h"
#include "tests/interop/omni/ServerSupport.h"

using zembra::interop::OrbArgs;

namespace {

class ValuesServant : public POA_ValueTest::Values {
public:
    ValueTest::Point* echoPoint(ValueTest::Point* p) override {
        if (p) p->_add_ref();
        return p;
    }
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
        p->_remove_ref();
        d->m(n + 3);
        return d;
    }
    ValueTest::Base* makeBig(CORBA::Long count) override {
        auto* b = new OBV_ValueTest::Big();
        b->n(count);
        ValueTest::Longs data;
        data.length(static_cast<CORBA::ULong>(count));
        for (CORBA::Long i = 0; i < count; ++i) data[static_cast<CORBA::ULong>(i)] = i;
        b->data(data);
        return b;
    }
};

template <class Init>
void registerFactory(CORBA::ORB_ptr orb, const char* id) {
    CORBA::ValueFactoryBase_var factory = new Init();
    CORBA::ValueFactoryBase_var old = orb->register_value_factory(id, factory);
}

}  // namespace

int main(int argc, char** argv) {
    std::string port = "0", key = "Values", giop = "1.2", iorFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--port") port = value;
        else if (option == "--key") key = value;
        else if (option == "--giop") giop = value;
        else if (option == "--ior") iorFile = value;
    }
    return zembra::interop::serverMain("value_server", [&](const sigset_t& stopSignals) {
        OrbArgs args("value_server");
        args.add("-ORBendPoint", "giop:tcp:127.0.0.1:" + (port == "0" ? std::string() : port));
        args.add("-ORBmaxGIOPVersion", giop);
        CORBA::ORB_var orb = args.initOrb();
        registerFactory<ValueTest::Point_init>(orb, "IDL:ValueTest/Point:1.0");
        registerFactory<ValueTest::Node_init>(orb, "IDL:ValueTest/Node:1.0");
        registerFactory<ValueTest::Base_init>(orb, "IDL:ValueTest/Base:1.0");
        registerFactory<ValueTest::Derived_init>(orb, "IDL:ValueTest/Derived:1.0");
        registerFactory<ValueTest::Big_init>(orb, "IDL:ValueTest/Big:1.0");

        CORBA::Object_var poaObj = orb->resolve_initial_references("omniINSPOA");
        PortableServer::POA_var poa = PortableServer::POA::_narrow(poaObj);
        PortableServer::ObjectId_var oid = PortableServer::string_to_ObjectId(key.c_str());
        PortableServer::ServantBase_var servant = new ValuesServant;
        poa->activate_object_with_id(oid, servant.in());
        CORBA::Object_var ref = poa->id_to_reference(oid);
        PortableServer::POAManager_var manager = poa->the_POAManager();
        manager->activate();
        CORBA::String_var ior = orb->object_to_string(ref);
        std::ofstream out(iorFile);
        out << ior.in() << "\n";
        if (!out.flush()) {
            std::cerr << "value_server: cannot write " << iorFile << "\n";
            return 1;
        }
        return zembra::interop::serveUntilStopped(orb, ref, key, stopSignals, 0);
    });
}

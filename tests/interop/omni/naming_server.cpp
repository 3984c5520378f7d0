// An omniORB stand-in for a naming service that publishes its root context only through a
// bootstrap object: the key "NameService" is unknown (OBJECT_NOT_EXIST), the key "INIT" answers
// "get" with the context, whose "resolve" raises CannotProceed for names that ask for it. Once it
// serves it prints "ready port=P key=Context" and runs until SIGTERM or SIGINT.

#include <omniORB4/CORBA.h>
#include <omniORB4/Naming.hh>
#include <omniORB4/bootstrap.hh>

#include <string>

#include "tests/interop/omni/CommandLine.h"
#include "tests/interop/omni/OrbArgs.h"
#include "tests/interop/omni/ServerSupport.h"

namespace {

using zembra::interop::CommandLine;
using zembra::interop::OrbArgs;

constexpr std::string_view kUsage = "naming_server [--giop 1.0|1.1|1.2] [--log-requests]";

struct Options {
    std::string giop = "1.2";
    bool logRequests = false;
};

Options parse(int argc, char** argv) {
    CommandLine cl(argc, argv, kUsage);
    Options o;
    while (!cl.done()) {
        std::string opt = cl.take();
        if (opt == "--giop") o.giop = cl.giopVersion(opt);
        else if (opt == "--log-requests") o.logRequests = true;
        else cl.fail("unknown option '" + opt + "'");
    }
    return o;
}

// resolve: a first component "proceed" raises CannotProceed with this context, "proceed-nil"
// CannotProceed without one, both with the rest of the name; any other name resolves to this
// context itself. Everything else is refused.
class FakeContext : public POA_CosNaming::NamingContext {
public:
    void self(CosNaming::NamingContext_ptr ref) { self_ = CosNaming::NamingContext::_duplicate(ref); }

    CORBA::Object_ptr resolve(const CosNaming::Name& n) override {
        const std::string first = n.length() > 0 ? std::string(n[0].id.in()) : std::string();
        if (first == "proceed" || first == "proceed-nil") {
            CosNaming::Name rest;
            rest.length(n.length() - 1);
            for (CORBA::ULong i = 1; i < n.length(); ++i) rest[i - 1] = n[i];
            CosNaming::NamingContext_ptr cxt =
                first == "proceed" ? CosNaming::NamingContext::_duplicate(self_) : CosNaming::NamingContext::_nil();
            throw CosNaming::NamingContext::CannotProceed(cxt, rest);
        }
        return CosNaming::NamingContext::_duplicate(self_);
    }

    void bind(const CosNaming::Name&, CORBA::Object_ptr) override { refuse(); }
    void rebind(const CosNaming::Name&, CORBA::Object_ptr) override { refuse(); }
    void bind_context(const CosNaming::Name&, CosNaming::NamingContext_ptr) override { refuse(); }
    void rebind_context(const CosNaming::Name&, CosNaming::NamingContext_ptr) override { refuse(); }
    void unbind(const CosNaming::Name&) override { refuse(); }
    CosNaming::NamingContext_ptr new_context() override { refuse(); }
    CosNaming::NamingContext_ptr bind_new_context(const CosNaming::Name&) override { refuse(); }
    void destroy() override { refuse(); }
    void list(CORBA::ULong, CosNaming::BindingList_out, CosNaming::BindingIterator_out) override { refuse(); }

private:
    [[noreturn]] static void refuse() { throw CORBA::NO_IMPLEMENT(0, CORBA::COMPLETED_NO); }

    CosNaming::NamingContext_var self_;
};

// The bootstrap object: "get" of "NameService" answers the context, any other id nil.
class Bootstrap : public POA_CORBA_InitialReferences {
public:
    explicit Bootstrap(CORBA::Object_ptr context) : context_(CORBA::Object::_duplicate(context)) {}

    CORBA::Object_ptr get(const char* id) override {
        if (std::string(id) == "NameService") return CORBA::Object::_duplicate(context_);
        return CORBA::Object::_nil();
    }
    CORBA_InitialReferences::ObjIdList* list() override {
        auto* ids = new CORBA_InitialReferences::ObjIdList(1);
        ids->length(1);
        (*ids)[0] = CORBA::string_dup("NameService");
        return ids;
    }

private:
    CORBA::Object_var context_;
};

int serve(const Options& o, const sigset_t& stopSignals) {
    OrbArgs args("naming_server");
    args.add("-ORBendPoint", "giop:tcp:127.0.0.1:");
    args.add("-ORBmaxGIOPVersion", o.giop);
    CORBA::ORB_var orb = args.initOrb();
    if (o.logRequests) zembra::interop::logRequests();

    CORBA::Object_var poaObj = orb->resolve_initial_references("omniINSPOA");
    PortableServer::POA_var poa = PortableServer::POA::_narrow(poaObj);

    PortableServer::ObjectId_var contextId = PortableServer::string_to_ObjectId("Context");
    PortableServer::Servant_var<FakeContext> context(new FakeContext);
    poa->activate_object_with_id(contextId, context.in());
    CORBA::Object_var contextRef = poa->id_to_reference(contextId);
    CosNaming::NamingContext_var typed = CosNaming::NamingContext::_narrow(contextRef);
    context->self(typed);

    PortableServer::ObjectId_var initId = PortableServer::string_to_ObjectId("INIT");
    PortableServer::Servant_var<Bootstrap> bootstrap(new Bootstrap(contextRef));
    poa->activate_object_with_id(initId, bootstrap.in());

    PortableServer::POAManager_var manager = poa->the_POAManager();
    manager->activate();
    return zembra::interop::serveUntilStopped(orb, contextRef, "Context", stopSignals, 0);
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    return zembra::interop::serverMain("naming_server",
                                       [&](const sigset_t& stopSignals) { return serve(o, stopSignals); });
}

// Serves one object, a greeter, on loopback: prints its reference, then serves until stopped.
#include <iostream>
#include <orb/zembra.h>

using namespace zembra;

// A servant: execute answers each operation by name, reading the arguments from in and writing
// the results into out.
class Greeter : public cOrbSkeleton {
public:
    std::string_view className() const override { return "Greeter"; }
    std::string TypeId(int16_t item) override { return item == 0 ? "IDL:Demo/Greeter:1.0" : ""; }
    std::shared_ptr<cOrbObjRef> ObjRef() override { return ref_; }
    void ObjRef(const std::shared_ptr<cOrbObjRef>& ref) override { ref_ = ref; }
    int32_t execute(const std::string& op, cOrbStream& in, cOrbStream& out) override {
        if (op != "greet") cZembra{}.raiseBADOPERATION(0, CompletedNO, "no operation " + op);
        out.writeString("Hello, " + in.readString());
        return 0;
    }

private:
    std::shared_ptr<cOrbObjRef> ref_;
};

int main(int argc, char**) {
    if (argc > 1) {
        std::cerr << "usage: greeter_server (no options): serves a greeter on loopback, prints its IOR\n";
        return 2;
    }
    auto orb = cZembra{}.init("", "127.0.0.1", "0");  // loopback, a free port
    auto greeter = std::make_shared<Greeter>();
    orb->connect(greeter, "Greeter");
    orb->performWork(0);  // listens from here on
    std::cout << orb->objectToString(greeter->ObjRef()) << std::endl;
    orb->run();  // serves until shutdown
}

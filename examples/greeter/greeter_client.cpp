// Calls greet("world") on the object whose reference it is given (IOR:..., corbaloc:...).
#include <iostream>
#include <orb/zembra.h>

using namespace zembra;

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "usage: greeter_client REFERENCE (IOR:... or corbaloc:...)\n";
        return 2;
    }
    try {
        auto orb = cZembra{}.init("", "127.0.0.1");
        auto greeter = orb->stringToObject(argv[1])->getObjRef();
        auto request = greeter->Request("greet", false);  // false: a two-way call
        request->InArg()->writeString("world");
        request->invokeReqst(false);  // sends it and waits for the reply
        std::cout << request->OutRes()->readString() << "\n";
        orb->destroy();
    } catch (const platform::OrbError& e) {  // every failure, a system exception included
        std::cerr << e.Source() << ": " << e.Description() << "\n";
        return 1;
    }
}

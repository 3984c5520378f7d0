#pragma once
// The options of the omniORB test servers that take nothing else: --port, --key, --ior, --giop
// and --seconds.

#include <string>
#include <string_view>
#include <utility>

#include "tests/interop/omni/CommandLine.h"

namespace zembra::interop {

struct ServerOptions {
    long port = 0;
    std::string key;
    std::string iorFile;
    std::string giop = "1.2";
    long seconds = 0;
};

// usage: the program's usage line; key: the object key when --key is not given.
inline ServerOptions parseServerOptions(int argc, char** argv, std::string_view usage, std::string key) {
    CommandLine cl(argc, argv, usage);
    ServerOptions o;
    o.key = std::move(key);
    while (!cl.done()) {
        std::string opt = cl.take();
        if (opt == "--port")
            o.port = cl.number(opt, 0, 65535);
        else if (opt == "--key")
            o.key = cl.value(opt);
        else if (opt == "--ior")
            o.iorFile = cl.value(opt);
        else if (opt == "--giop")
            o.giop = cl.giopVersion(opt);
        else if (opt == "--seconds")
            o.seconds = cl.number(opt, 1, 86400);
        else
            cl.fail("unknown option '" + opt + "'");
    }
    return o;
}

}  // namespace zembra::interop

#pragma once
// The options every omniORB test server takes: --port, --key, --ior, --giop and --seconds; a
// server with options of its own reads them through the same parser.

#include <functional>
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

// Takes one option of the program's own (reading its value from the command line) and returns
// true, or returns false for an option it does not know.
using ExtraOption = std::function<bool(const std::string& option, CommandLine& cl)>;

// Reads the whole command line into o, whose key is the default; an unknown option or an empty
// key ends the program with its usage.
inline void parseServerOptions(CommandLine& cl, ServerOptions& o, const ExtraOption& extra = {}) {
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
        else if (!extra || !extra(opt, cl))
            cl.fail("unknown option '" + opt + "'");
    }
    if (o.key.empty()) cl.fail("--key must not be empty");
}

// usage: the program's usage line; key: the object key when --key is not given.
inline ServerOptions parseServerOptions(int argc, char** argv, std::string_view usage, std::string key) {
    CommandLine cl(argc, argv, usage);
    ServerOptions o;
    o.key = std::move(key);
    parseServerOptions(cl, o);
    return o;
}

}  // namespace zembra::interop

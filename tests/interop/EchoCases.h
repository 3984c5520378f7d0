#pragma once
// What the echo tests share: the operations of idl/Echo.idl, the GIOP versions and URL forms a
// client reaches a server in, and the operations a server reports as requested.

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace zembra::interop {

// Every operation of the Echo interface.
inline const std::set<std::string> kEchoOperations = {
    "echoString", "echoWString", "add",  "scale",      "echoOctets", "echoLongs", "ping",
    "pingCount",  "fail",        "self", "failSystem", "movePoint",  "echoAny"};

// The operations without those named.
inline std::set<std::string> echoOperationsBut(const std::set<std::string>& left) {
    std::set<std::string> ops;
    for (const std::string& op : kEchoOperations)
        if (!left.contains(op)) ops.insert(op);
    return ops;
}

// The operations among requests ("<op> giop=<v>"), each of which must have come in version giop;
// with `among`, only those of it.
inline std::set<std::string> operationsIn(const std::vector<std::string>& requests, const std::string& giop,
                                          const std::set<std::string>* among = nullptr) {
    std::set<std::string> ops;
    for (const std::string& r : requests) {
        const size_t blank = r.find(' ');
        EXPECT_EQ(r.substr(blank + 1), "giop=" + giop) << r;
        if (std::string op = r.substr(0, blank); !among || among->contains(op)) ops.insert(op);
    }
    return ops;
}

// One GIOP version, reached through the server's stringified IOR or a corbaloc URL.
struct VersionCase {
    std::string giop;
    bool viaCorbaloc;  // else the stringified IOR
    friend void PrintTo(const VersionCase& c, std::ostream* os) {
        *os << c.giop << (c.viaCorbaloc ? " corbaloc" : " IOR");
    }
};

inline const VersionCase kVersionCases[] = {{"1.0", false}, {"1.0", true}, {"1.1", false},
                                            {"1.1", true},  {"1.2", false}, {"1.2", true}};

// "Giop10Ior", "Giop12Corbaloc", ...
inline std::string versionCaseName(const ::testing::TestParamInfo<VersionCase>& info) {
    std::string v = info.param.giop;
    v.erase(v.find('.'), 1);
    return "Giop" + v + (info.param.viaCorbaloc ? "Corbaloc" : "Ior");
}

}  // namespace zembra::interop

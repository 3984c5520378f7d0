#pragma once
// The argument vector that the omniORB test programs hand to ORB_init.

#include <omniORB4/CORBA.h>

#include <string>
#include <vector>

namespace zembra::interop {

// Owns the strings that ORB_init sees as argv; ORB_init removes the options it takes.
class OrbArgs {
public:
    explicit OrbArgs(std::string program) { add(std::move(program)); }

    void add(std::string arg) { args_.push_back(std::move(arg)); }
    void add(std::string option, std::string value) {
        add(std::move(option));
        add(std::move(value));
    }

    CORBA::ORB_ptr initOrb() {
        std::vector<char*> argv;
        for (std::string& a : args_) argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(args_.size());
        return CORBA::ORB_init(argc, argv.data());
    }

private:
    std::vector<std::string> args_;
};

}  // namespace zembra::interop

#pragma once
// The omniORB test programs' own options, read from the command line in order.

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace zembra::interop {

// A mistake ends the program with exit code 2 and the usage.
class CommandLine {
public:
    CommandLine(int argc, char** argv, std::string_view usage)
        : args_(argv + 1, argv + argc), usage_(usage) {}

    bool done() const { return next_ >= args_.size(); }
    std::string take() { return args_[next_++]; }

    // The value after an option.
    std::string value(std::string_view option) {
        if (done()) fail(std::string(option) + " needs a value");
        return take();
    }
    long number(std::string_view option, long min, long max) {
        std::string text = value(option);
        char* end = nullptr;
        long n = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || n < min || n > max)
            fail(std::string(option) + " wants a number from " + std::to_string(min) + " to " +
                 std::to_string(max) + ", not '" + text + "'");
        return n;
    }
    std::string giopVersion(std::string_view option) {
        std::string v = value(option);
        if (v != "1.0" && v != "1.1" && v != "1.2") fail(std::string(option) + " wants 1.0, 1.1 or 1.2");
        return v;
    }

    [[noreturn]] void fail(const std::string& why) const {
        std::cerr << why << "\nusage: " << usage_ << "\n";
        std::exit(2);
    }

private:
    std::vector<std::string> args_;
    size_t next_ = 0;
    std::string_view usage_;
};

}  // namespace zembra::interop

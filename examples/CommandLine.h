#pragma once
// The examples' command lines: options from a table, each with its value and what it does.
// "--help" prints them and ends the program with status 0; an unknown option, a missing value or
// a value the option refuses ends it with status 2 and a line that names the option.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace examples {

struct Option {
    std::string name;   // "--port"
    std::string value;  // how the help calls the value: "P"
    std::string help;   // what it does, its default included
    // Takes the value; returns what is wrong with it, or "" once taken.
    std::function<std::string(const std::string&)> take;
};

// An option's taker that stores the value as it is.
inline std::function<std::string(const std::string&)> textInto(std::string& into) {
    return [&into](const std::string& value) {
        into = value;
        return std::string();
    };
}

// Reads a whole number from 1 into into; returns what is wrong with the text, or "".
inline std::string wholeFromOne(const std::string& value, long& into) {
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || n < 1) return "takes a whole number from 1, not '" + value + "'";
    into = n;
    return "";
}

class CommandLine {
public:
    // operands: how the usage line shows the arguments that are not options ("URL"), or "".
    CommandLine(std::string program, std::string about, std::string operands, std::vector<Option> options)
        : program_(std::move(program)),
          about_(std::move(about)),
          operands_(std::move(operands)),
          options_(std::move(options)) {}

    // Takes the options; returns the other arguments in their order.
    std::vector<std::string> parse(int argc, char** argv) const {
        std::vector<std::string> operands;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--help" || arg == "-h") help();
            if (arg.size() < 2 || arg[0] != '-') {
                operands.push_back(arg);
                continue;
            }
            const Option* option = find(arg);
            if (option == nullptr) fail("unknown option '" + arg + "'");
            if (i + 1 >= argc) fail(arg + " needs a value (" + option->value + ")");
            const std::string problem = option->take(argv[++i]);
            if (!problem.empty()) fail(arg + ": " + problem);
        }
        return operands;
    }

    [[noreturn]] void fail(const std::string& problem) const {
        std::cerr << program_ << ": " << problem << "\n" << usage() << "\n";
        std::exit(2);
    }

private:
    const Option* find(const std::string& name) const {
        for (const Option& o : options_)
            if (o.name == name) return &o;
        return nullptr;
    }

    std::string usage() const {
        std::string line = "usage: " + program_ + (operands_.empty() ? "" : " " + operands_);
        for (const Option& o : options_) line += " [" + o.name + " " + o.value + "]";
        return line;
    }

    [[noreturn]] void help() const {
        std::cout << usage() << "\n" << about_ << "\n\n";
        size_t width = 0;
        for (const Option& o : options_) width = std::max(width, o.name.size() + 1 + o.value.size());
        for (const Option& o : options_) {
            const std::string left = o.name + " " + o.value;
            std::cout << "  " << left << std::string(width - left.size() + 2, ' ') << o.help << "\n";
        }
        std::cout << "  --help" << std::string(width > 6 ? width - 6 + 2 : 2, ' ') << "this text\n";
        std::exit(0);
    }

    std::string program_;
    std::string about_;
    std::string operands_;
    std::vector<Option> options_;
};

}  // namespace examples

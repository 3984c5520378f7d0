// The examples' command lines: --help lists every option with its value, and an unknown option,
// an option without its value or a value it refuses ends the program with status 2 and a line
// that names the option, before any ORB is made.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace zembra::testing {
namespace {

struct CommandCase {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> says;  // texts the output holds
};

const CommandCase kCases[] = {
    {"ServerHelp", ZEMBRA_ECHO_SERVER, {"--help"}, 0,
     {"usage: echo_server", "--host H", "--port P", "--key K", "--giop 1.0|1.1|1.2", "--ior FILE", "--seconds N"}},
    {"ServerUnknown", ZEMBRA_ECHO_SERVER, {"--colour", "red"}, 2, {"unknown option '--colour'", "usage: echo_server"}},
    // Last on the line, an unknown option is still unknown rather than short of a value.
    {"ServerUnknownLast", ZEMBRA_ECHO_SERVER, {"--port", "0", "--colour"}, 2, {"unknown option '--colour'"}},
    {"ServerNoValue", ZEMBRA_ECHO_SERVER, {"--port", "0", "--key"}, 2, {"--key needs a value (K)"}},
    {"ServerVersion", ZEMBRA_ECHO_SERVER, {"--giop", "2.0"}, 2, {"--giop: takes 1.0, 1.1 or 1.2, not '2.0'"}},
    {"ServerSeconds", ZEMBRA_ECHO_SERVER, {"--seconds", "0"}, 2, {"--seconds: takes a whole number from 1, not '0'"}},
    {"ServerEmptyKey", ZEMBRA_ECHO_SERVER, {"--key", ""}, 2, {"--key: must not be empty"}},
    {"ServerOperand", ZEMBRA_ECHO_SERVER, {"Echo"}, 2, {"takes options only"}},
    {"ClientHelp", ZEMBRA_ECHO_CLIENT, {"--help"}, 0,
     {"usage: echo_client URL", "--only NAME,...", "--skip NAME,...", "--bench N"}},
    {"ClientUnknown", ZEMBRA_ECHO_CLIENT, {"corbaloc::127.0.0.1:1/Echo", "--fast"}, 2, {"unknown option '--fast'"}},
    {"ClientNoValue", ZEMBRA_ECHO_CLIENT, {"corbaloc::127.0.0.1:1/Echo", "--bench"}, 2, {"--bench needs a value (N)"}},
    {"ClientBench", ZEMBRA_ECHO_CLIENT, {"--bench", "many", "corbaloc::127.0.0.1:1/Echo"}, 2,
     {"--bench: takes a whole number from 1, not 'many'"}},
    {"ClientNoUrl", ZEMBRA_ECHO_CLIENT, {"--only", "add"}, 2, {"which URL?", "usage: echo_client"}},
    {"ClientTwoUrls", ZEMBRA_ECHO_CLIENT, {"corbaloc::127.0.0.1:1/A", "corbaloc::127.0.0.1:1/B"}, 2,
     {"one URL only, not 'corbaloc::127.0.0.1:1/B' too"}},
    {"ErrorDemoHelp", ZEMBRA_ERROR_DEMO, {"--help"}, 0, {"usage: error_demo"}},
    {"ErrorDemoUnknown", ZEMBRA_ERROR_DEMO, {"--verbose"}, 2, {"unknown option '--verbose'"}},
    {"GreeterServerHelp", ZEMBRA_GREETER_SERVER, {"--help"}, 2, {"usage: greeter_server"}},
    {"GreeterClientHelp", ZEMBRA_GREETER_CLIENT, {"--help"}, 2, {"usage: greeter_client REFERENCE"}},
};

// Named by its case, not dumped as octets.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class ExampleCommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ExampleCommandLine, AnswersAndNamesTheOption) {
    const CommandCase& c = GetParam();
    const ChildProcess::Finished run = ChildProcess::run(c.program, c.args, milliseconds(20000), {.mergeStderr = true});
    const std::string out = run.output();
    EXPECT_EQ(run.status, c.status) << out;
    for (const std::string& text : c.says) EXPECT_NE(out.find(text), std::string::npos) << "no '" << text << "' in:\n" << out;
}

INSTANTIATE_TEST_SUITE_P(Programs, ExampleCommandLine, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zembra::testing

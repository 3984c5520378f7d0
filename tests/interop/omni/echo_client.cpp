// An omniORB client of Demo::Echo: calls every operation once and prints one line per call,
// "NAME: ok RESULT" or "NAME: FAIL WHAT"; exits 0 only when every call gave the expected answer.
// With --bench N it measures instead and prints "latency_us=..." and "mib_per_s=...".

#include <signal.h>

#include <omniORB4/CORBA.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Echo.hh"
#include "tests/interop/omni/CommandLine.h"
#include "tests/interop/omni/OrbArgs.h"

namespace {

using zembra::interop::CommandLine;
using zembra::interop::OrbArgs;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kUsage =
    "echo_client URL [--giop 1.0|1.1|1.2] [--only NAME,...] [--skip NAME,...] [--bench N]\n"
    "  URL: IOR:..., corbaloc:... or corbaname:...";

struct Options {
    std::string url;
    std::string giop = "1.2";
    std::set<std::string> only;
    std::set<std::string> skip;
    long bench = 0;
};

// Splits at commas and drops empty pieces, so "add,,ping" gives two names and an empty text gives
// an empty set, which selected() treats as no filter.
std::set<std::string> nameList(const std::string& text) {
    std::set<std::string> names;
    std::istringstream in(text);
    for (std::string name; std::getline(in, name, ',');)
        if (!name.empty()) names.insert(name);
    return names;
}

// The named options are tested before the "--" catch-all, and the first argument without dashes
// becomes the URL. A repeated option replaces the earlier value, so "--only add --only ping" keeps
// just ping. The calls to fail() end the program, so a returned Options has a URL.
Options parse(int argc, char** argv) {
    CommandLine cl(argc, argv, kUsage);
    Options o;
    while (!cl.done()) {
        std::string arg = cl.take();
        if (arg == "--giop") o.giop = cl.giopVersion(arg);
        else if (arg == "--only") o.only = nameList(cl.value(arg));
        else if (arg == "--skip") o.skip = nameList(cl.value(arg));
        else if (arg == "--bench") o.bench = cl.number(arg, 1, 10000000);
        else if (arg.starts_with("--")) cl.fail("unknown option '" + arg + "'");
        else if (o.url.empty()) o.url = arg;
        else cl.fail("only one URL, please");
    }
    if (o.url.empty()) cl.fail("which URL?");
    return o;
}

// --- How results are written ---

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Wide characters as UTF-8; a surrogate pair counts as the one character it encodes.
std::string utf8(const CORBA::WChar* w) {
    std::string out;
    for (; *w != 0; ++w) {
        auto c = static_cast<uint32_t>(*w);
        // Looking at w[1] reads at worst the terminating zero. The pair D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600, and ++w consumes its second half. A surrogate without its
        // partner stays as it is and is written as three octets below.
        if (c >= 0xD800 && c < 0xDC00 && w[1] >= 0xDC00 && w[1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(*++w) - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Four octets carry 3 + 6 + 6 + 6 bits: 0x1F600 becomes F0 9F 98 80.
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string describe(const CORBA::SystemException& e) {
    // The order follows the values of CORBA::CompletionStatus, which starts at COMPLETED_YES = 0;
    // a value outside it is written as "?".
    static constexpr const char* kCompleted[] = {"YES", "NO", "MAYBE"};
    auto c = static_cast<size_t>(e.completed());
    return std::string(e._name()) + " minor=" + std::to_string(e.minor()) +
           " completed=" + (c < 3 ? kCompleted[c] : "?");
}

std::string describe(const Demo::Point& p) {
    return "{x=" + std::to_string(p.x) + ", y=" + std::to_string(p.y) + ", label=" + quoted(p.label.in()) + "}";
}

std::string describe(const Demo::LongSeq& s) {
    std::string out = "[";
    for (CORBA::ULong i = 0; i < s.length(); ++i) out += (i ? ", " : "") + std::to_string(s[i]);
    return out + "]";
}

// The stream's default format drops trailing zeros, so -7.5 stays "-7.5", the text that the scale
// check wants; std::to_string would give "-7.500000".
std::string number(double d) {
    std::ostringstream out;
    out << d;
    return out.str();
}

// --- What is sent ---

const char* const kText = "h\xc3\xa9llo, w\xc3\xb6rld";  // UTF-8 octets, beyond ASCII
// U+1F600 goes as its surrogate pair: the peer's UTF-16 converter takes code units, and refuses
// a wide character above U+FFFF.
const CORBA::WChar kWText[] = {L'w', 0xF6, L'r', L'l', L'd', L' ', 0x20AC, L' ', 0xD83D, 0xDE00, 0};
constexpr CORBA::ULong kLargeOctets = 1u << 20;
// The ping check sends this many, and the pingCount check wants the counter to have risen by the
// same number.
constexpr int kPings = 3;

Demo::OctetSeq octets(CORBA::ULong n) {
    Demo::OctetSeq s;
    s.length(n);
    // The i / 251 term keeps the pattern from repeating every 256 octets: octet 0 is 0 but octet
    // 256 is 1, so a block that lands in the wrong place shows up as a difference.
    for (CORBA::ULong i = 0; i < n; ++i) s[i] = static_cast<CORBA::Octet>((i * 7 + i / 251) & 0xFF);
    return s;
}

// Equal sequences give just "N octets", which is the text the checks want. A wrong length or a
// differing octet changes the text, so the comparison in runChecks fails and its line says what
// came back.
std::string compareOctets(const Demo::OctetSeq& sent, const Demo::OctetSeq& got) {
    std::string text = std::to_string(got.length()) + " octets";
    if (got.length() != sent.length()) return text;
    for (CORBA::ULong i = 0; i < got.length(); ++i)
        if (got[i] != sent[i]) return text + ", differing at " + std::to_string(i);
    return text;
}

// --- The calls ---

// Sends n octets and says how many came back, and where they first differ.
auto echoOctetsOf(CORBA::ULong n) {
    // n is captured by value because the lambda outlives this function; it is kept in a Check and
    // called later.
    return [n](Demo::Echo_ptr e) {
        Demo::OctetSeq sent = octets(n);
        Demo::OctetSeq_var got = e->echoOctets(sent);
        return compareOctets(sent, got.in());
    };
}

// A call reports in one of three ways: it returns text that is compared with want, throws Skipped,
// or lets a CORBA exception escape. runChecks turns each of these into the output line.
struct Check {
    const char* name;
    std::string want;  // the result text that counts as right
    std::function<std::string(Demo::Echo_ptr)> call;
};

// A call that this peer cannot make here; the line says why, and it counts as no failure.
struct Skipped {
    std::string why;
};

// What the calls share.
struct Context {
    std::string wideRefusal;  // why wide strings cannot go to this reference, or empty
    // The ping check fills these three fields and the pingCount check reads them, so pings that
    // the server counted for earlier clients do not matter.
    CORBA::Long pingBase = 0;
    bool pingBaseKnown = false;
    int pingsSent = 0;
};

// The peer ORB sends wide strings only under GIOP 1.2 and to a reference that names a wchar code
// set (a corbaloc reference names none); otherwise it refuses the call before sending anything.
std::string wideRefusal(CORBA::Object_ptr obj, const std::string& giop) {
    omniIOR* ior = obj->_PR_getobj()->_getIOR();
    const omniIOR::IORInfo* info = ior->getIORInfo();
    const GIOP::Version v = info->version();
    const bool hasWchar = info->TCS_W() != nullptr;
    // info belongs to ior, so the version and the code set answer are copied out before this
    // release.
    ior->release();
    // The message names the lower of the two versions: "1.2" asked of a 1.1 reference reports 1.1.
    // Comparing them as text works while each part has one digit.
    if (giop != "1.2" || v.major != 1 || v.minor < 2)
        return "no wide strings under GIOP " + std::min(giop, std::to_string(v.major) + "." + std::to_string(v.minor));
    if (!hasWchar) return "the reference names no wchar code set";
    return {};
}

// The calls run in this order, and ping has to come before pingCount, which measures from the base
// that ping recorded. Some of the lambdas hold ctx by reference, so ctx must outlive the returned
// vector.
std::vector<Check> checks(Context& ctx) {
    return {
        {"echoString", quoted(kText), [](Demo::Echo_ptr e) { return quoted(CORBA::String_var(e->echoString(kText)).in()); }},
        {"echoWString", quoted(utf8(kWText)),
         [&ctx](Demo::Echo_ptr e) {
             // Thrown before the remote call, so the refusal is reported as skipped and not as a
             // failure.
             if (!ctx.wideRefusal.empty()) throw Skipped{ctx.wideRefusal};
             return quoted(utf8(CORBA::WString_var(e->echoWString(kWText)).in()));
         }},
        {"add", "42", [](Demo::Echo_ptr e) { return std::to_string(e->add(-7, 49)); }},
        {"scale", "-7.5", [](Demo::Echo_ptr e) { return number(e->scale(2.5, -3.0)); }},
        {"echoOctets", "256 octets", echoOctetsOf(256)},
        {"echoOctetsLarge", std::to_string(kLargeOctets) + " octets", echoOctetsOf(kLargeOctets)},
        {"echoLongs", "[0, 1, -1, 2147483647, -2147483648, 16909060]",
         [](Demo::Echo_ptr e) {
             // The values cover both ends of the range, and 0x01020304 (16909060) has four
             // different octets, so a mistake in byte order changes the result.
             const CORBA::Long values[] = {0, 1, -1, INT32_MAX, INT32_MIN, 0x01020304};
             Demo::LongSeq sent;
             sent.length(std::size(values));
             for (CORBA::ULong i = 0; i < sent.length(); ++i) sent[i] = values[i];
             Demo::LongSeq_var got = e->echoLongs(sent);
             return describe(got.in());
         }},
        {"ping", std::to_string(kPings) + " sent",
         [&ctx](Demo::Echo_ptr e) {
             ctx.pingBase = e->pingCount();
             ctx.pingBaseKnown = true;
             // pingsSent grows only after a ping has returned, so if one throws, pingCount waits
             // just for those that were sent.
             for (int i = 0; i < kPings; ++i, ++ctx.pingsSent) e->ping(i);
             return std::to_string(ctx.pingsSent) + " sent";
         }},
        {"pingCount", "+" + std::to_string(kPings),
         [&ctx](Demo::Echo_ptr e) {
             if (!ctx.pingBaseKnown) ctx.pingBase = e->pingCount();  // no pings were sent
             // Oneway requests may still be on their way; a bounded wait for them.
             const auto until = Clock::now() + std::chrono::seconds(2);
             // The difference is polled until it reaches pingsSent or two seconds have passed. If
             // one of three pings never arrives, the text is "+2", which does not match the wanted
             // "+3".
             CORBA::Long delta = e->pingCount() - ctx.pingBase;
             while (delta < ctx.pingsSent && Clock::now() < until) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
                 delta = e->pingCount() - ctx.pingBase;
             }
             return "+" + std::to_string(delta);
         }},
        {"fail", "Oops code=42 why=\"fail(42)\"",
         [](Demo::Echo_ptr e) -> std::string {
             // Here the exception is the right answer, so it is turned into the result text. A
             // normal return gives "no exception", which fails the comparison, and other CORBA
             // exceptions go on to runChecks.
             try {
                 e->fail(42);
             } catch (const Demo::Oops& x) {
                 return "Oops code=" + std::to_string(x.code) + " why=" + quoted(x.why.in());
             }
             return "no exception";
         }},
        {"failSystem", "BAD_PARAM minor=7 completed=NO",
         [](Demo::Echo_ptr e) -> std::string {
             try {
                 e->failSystem();
             } catch (const CORBA::BAD_PARAM& x) {
                 // Only BAD_PARAM is caught here; a different system exception reaches runChecks
                 // and becomes a FAIL line.
                 return describe(x);
             }
             return "no exception";
         }},
        {"self", "add=3",
         [](Demo::Echo_ptr e) -> std::string {
             Demo::Echo_var self = e->self();
             if (CORBA::is_nil(self)) return "nil";
             // Calling through the returned reference shows that it leads to a working object,
             // which a nil test alone would not.
             return "add=" + std::to_string(self->add(1, 2));
         }},
        {"movePoint", "{x=13, y=-4, label=\"p+\"}",
         [](Demo::Echo_ptr e) {
             Demo::Point p;
             p.x = 3;
             p.y = -4;
             p.label = "p";
             Demo::Point_var moved = e->movePoint(p, 10);
             return describe(moved.in());
         }},
        {"echoAny", "Point{x=1, y=2, label=\"any\"}",
         [](Demo::Echo_ptr e) -> std::string {
             Demo::Point p;
             p.x = 1;
             p.y = 2;
             p.label = "any";
             CORBA::Any sent;
             sent <<= p;
             CORBA::Any_var got = e->echoAny(sent);
             const Demo::Point* back = nullptr;
             // The extracted pointer refers to storage that the Any still owns, so it is described
             // while got is alive.
             if (!(got.in() >>= back)) return "not a Point";
             return "Point" + describe(*back);
         }},
    };
}

// skip wins over only: "--only add,ping --skip ping" runs add alone. Names that match no check
// have no effect in skip and select nothing in only.
bool selected(const Options& o, const std::string& name) {
    return (o.only.empty() || o.only.count(name) != 0) && o.skip.count(name) == 0;
}

// One line per selected call; true when every one gave its expected result.
bool runChecks(const Options& o, Demo::Echo_ptr echo) {
    // Declared before the loop because the checks keep references to it, and the pings and their
    // count share it across iterations.
    Context ctx;
    ctx.wideRefusal = wideRefusal(echo, o.giop);
    bool allOk = true;
    for (const Check& c : checks(ctx)) {
        if (!selected(o, c.name)) continue;
        std::string line;
        try {
            std::string got = c.call(echo);
            line = got == c.want ? "ok " + got : "FAIL got " + got + ", want " + c.want;
        } catch (const Skipped& s) {
            line = "skipped: " + s.why;
        } catch (const CORBA::SystemException& e) {
            // SystemException is caught ahead of its base class, so that the line can give the
            // minor code and the completion status; for other CORBA exceptions only the name is
            // printed.
            line = "FAIL " + describe(e);
        } catch (const CORBA::Exception& e) {
            line = std::string("FAIL ") + e._name();
        }
        // A skipped call does not start with "FAIL" and so leaves the result true. One failure
        // makes it false for good, yet the remaining calls still run.
        allOk = allOk && !line.starts_with("FAIL");
        // std::endl flushes each line, so the results so far are out even if a later call hangs.
        std::cout << c.name << ": " << line << std::endl;
    }
    return allOk;
}

// --- Measuring ---

double secondsFor(long n, const std::function<void()>& call) {
    const auto start = Clock::now();
    for (long i = 0; i < n; ++i) call();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void runBench(Demo::Echo_ptr echo, long n) {
    for (int i = 0; i < 10; ++i) echo->add(i, 1);  // connection set up, code warm
    const double addSeconds = secondsFor(n, [&] { echo->add(1, 2); });
    // Total seconds become microseconds per call: 1000 calls in 0.25 s give 250.
    std::cout << "calls=" << n << "\nlatency_us=" << addSeconds * 1e6 / static_cast<double>(n) << std::endl;

    // Payload counted one way: each call carries its MiB there and back.
    const long rounds = std::max(5L, n / 100);
    // Built once, outside the timed part. It is exactly 1 MiB, so rounds divided by seconds is
    // already MiB per second: with n = 1000 there are 10 rounds, and 0.5 s for them gives 20.
    const Demo::OctetSeq payload = octets(kLargeOctets);
    // The _var frees each reply before the next call, so memory does not grow with the rounds.
    const double octetSeconds = secondsFor(rounds, [&] { Demo::OctetSeq_var back = echo->echoOctets(payload); });
    std::cout << "octet_calls=" << rounds << "\nmib_per_s=" << static_cast<double>(rounds) / octetSeconds
              << std::endl;
}

// Returns 0 when the checks pass or the measurement completes, 1 when a check fails, and 3 when
// there is no usable reference or a system exception ends the measurement. Failures inside single
// checks do not get this far, since runChecks reports them itself.
int runClient(const Options& o) {
    OrbArgs args("echo_client");
    args.add("-ORBmaxGIOPVersion", o.giop);
    // Bounded waits: a silent peer fails the call instead of hanging the test.
    args.add("-ORBclientCallTimeOutPeriod", "10000");
    args.add("-ORBclientConnectTimeOutPeriod", "5000");
    // Outside the try block, so a failure to start the ORB goes to main, where there is no ORB to
    // destroy.
    CORBA::ORB_var orb = args.initOrb();
    int rc = 0;
    try {
        CORBA::Object_var obj = orb->string_to_object(o.url.c_str());
        // Narrowing may itself ask the server for the type, so an unreachable server can fail here
        // before any check runs.
        Demo::Echo_var echo = Demo::Echo::_narrow(obj);
        if (CORBA::is_nil(echo)) {
            std::cout << "reference: FAIL nil" << std::endl;
            rc = 3;
        } else if (o.bench > 0) {
            runBench(echo, o.bench);
        } else {
            rc = runChecks(o, echo) ? 0 : 1;
        }
    } catch (const CORBA::SystemException& e) {
        std::cout << "reference: FAIL " << describe(e) << std::endl;
        rc = 3;
    }
    // By now the references have been released at the end of the try block, and this runs after a
    // caught system exception too.
    orb->destroy();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    // Without this, writing to a connection that the server has closed could kill the process
    // instead of failing the call.
    signal(SIGPIPE, SIG_IGN);
    try {
        return runClient(o);
    } catch (const CORBA::Exception& e) {
        std::cerr << "echo_client: " << e._name() << "\n";
    } catch (const omniORB::fatalException& e) {
        std::cerr << "echo_client: " << e.errmsg() << "\n";
    }
    // Reached only after one of the exceptions above; a bad command line has already exited with
    // 2.
    return 3;
}

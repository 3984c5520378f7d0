// A client of Demo::Echo (tests/interop/idl/Echo.idl): a small stub class that turns each
// operation into a request (arguments written into InArg, results read from OutRes), as a client
// of a dynamic ORB is written; then every operation called once, one line per call:
// "NAME: ok RESULT", "NAME: FAIL WHAT" or "NAME: skipped: WHY". Exits 0 when every call gave the
// expected answer, 1 when one did not, 3 when the reference cannot be used at all.
//
//   echo_client URL [--only NAME,...] [--skip NAME,...] [--bench N]
//
// With --bench N it measures instead: N small two-way calls (add) for the latency, and the
// throughput of a 1 MiB octet sequence echoed max(5, N/100) times; it prints "latency_us=..."
// and "mib_per_s=..." lines.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "orb/types/cCBStructMember.h"
#include "orb/types/cCBStructMemberSeq.h"
#include "orb/zembra.h"

using namespace zembra;

namespace {

// Demo::Oops { long code; string why; }
class Oops : public cOrbException {
public:
    int32_t code = 0;
    std::string why;

    std::string_view className() const override { return "Oops"; }
    std::string TypeId() const override { return "IDL:Demo/Oops:1.0"; }
    std::string Description() const override { return "CORBA User Exception: [IDL:Demo/Oops:1.0], Oops"; }
    void initByRead(CdrReader& oIn) override {
        code = oIn.readLong();
        why = oIn.readString();
    }
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    std::string label;
};

// The stub: one member per operation of Demo::Echo.
class EchoStub {
public:
    explicit EchoStub(std::shared_ptr<cOrbObjRef> ref) : ref_(std::move(ref)) {}

    std::string echoString(const std::string& s) {
        Call c(*ref_, "echoString");
        c.in().writeString(s);
        return c.invoke().readString();
    }
    std::string echoWString(const std::string& s) {
        Call c(*ref_, "echoWString");
        c.in().writeWString(s);
        return c.invoke().readWString();
    }
    int32_t add(int32_t a, int32_t b) {
        Call c(*ref_, "add");
        c.in().writeLong(a);
        c.in().writeLong(b);
        return c.invoke().readLong();
    }
    double scale(double x, double f) {
        Call c(*ref_, "scale");
        c.in().writeDouble(x);
        c.in().writeDouble(f);
        return c.invoke().readDouble();
    }
    std::vector<uint8_t> echoOctets(const std::vector<uint8_t>& s) {
        Call c(*ref_, "echoOctets");
        c.in().writeSeqOctet(s, static_cast<int32_t>(s.size()));
        std::vector<uint8_t> back;
        c.invoke().readSeqOctet(back);
        return back;
    }
    std::vector<int32_t> echoLongs(const std::vector<int32_t>& s) {
        Call c(*ref_, "echoLongs");
        c.in().writeUlong(static_cast<int32_t>(s.size()));
        for (int32_t v : s) c.in().writeLong(v);
        cOrbStream& out = c.invoke();
        const int32_t n = out.readUlong();
        // Four octets a long: a longer count than what arrived cannot be true.
        if (n < 0 || n > out.Available() / 4) cZembra{}.raiseMARSHAL(1, CompletedNO, "LongSeq length");
        std::vector<int32_t> back(static_cast<size_t>(n));
        for (int32_t& v : back) v = out.readLong();
        return back;
    }
    void ping(int32_t n) {
        Call c(*ref_, "ping", true);
        c.in().writeLong(n);
        c.send();
    }
    int32_t pingCount() {
        Call c(*ref_, "pingCount");
        return c.invoke().readLong();
    }
    // Raises Oops as the library raises user exceptions: cZembra::getException hands it back.
    void fail(int32_t code) {
        Call c(*ref_, "fail");
        c.in().writeLong(code);
        c.invoke({std::make_shared<Oops>()});
    }
    void failSystem() {
        Call c(*ref_, "failSystem");
        c.invoke();
    }
    EchoStub self() {
        Call c(*ref_, "self");
        std::shared_ptr<cOrbObject> obj = c.invoke().readObject();
        if (!obj) cZembra{}.raiseINVOBJREF(0, CompletedYES, "self() returned nil");
        return EchoStub(obj->getObjRef());
    }
    Point movePoint(const Point& p, int32_t dx) {
        Call c(*ref_, "movePoint");
        c.in().writeLong(p.x);
        c.in().writeLong(p.y);
        c.in().writeString(p.label);
        c.in().writeLong(dx);
        cOrbStream& out = c.invoke();
        Point moved;
        moved.x = out.readLong();
        moved.y = out.readLong();
        moved.label = out.readString();
        return moved;
    }
    std::shared_ptr<cOrbAny> echoAny(const std::shared_ptr<cOrbAny>& a) {
        Call c(*ref_, "echoAny");
        c.in().writeAny(a);
        return c.invoke().readAny();
    }

private:
    // One request: made at once, its arguments written, then invoked. A user exception in the
    // reply that one of the given ones knows is read into it and raised.
    class Call {
    public:
        Call(cOrbObjRef& ref, const std::string& operation, bool oneway = false)
            : request_(ref.Request(operation, oneway)) {}
        ~Call() { request_->delete_(); }  // frees what a failed invocation left
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        cOrbStream& in() { return *request_->InArg(); }
        // A oneway request: back once sent.
        void send() { request_->invokeReqst(false); }
        cOrbStream& invoke(const std::vector<std::shared_ptr<cOrbException>>& raises = {}) {
            if (!request_->invokeReqst(!raises.empty())) return *request_->OutRes();
            cOrbStream& out = *request_->OutRes();
            const std::string id = out.readString();
            for (const auto& ex : raises) {
                if (ex->TypeId() != id) continue;
                ex->initByRead(out);
                cZembra{}.raiseUserEx(ex);
            }
            cZembra{}.raiseUNKNOWN(0, CompletedMAYBE, "Unknown USER_EXCEPTION [" + id + "] received");
        }

    private:
        std::shared_ptr<cOrbRequest> request_;
    };

    std::shared_ptr<cOrbObjRef> ref_;
};

// --- How results are written ---

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string number(double d) {
    std::ostringstream out;
    out << d;
    return out.str();
}

// "BAD_PARAM minor=7 completed=NO" from the description of a system exception,
// "CORBA System Exception: [IDL:omg.org/CORBA/BAD_PARAM:1.0] minor code [7][NO], ...".
std::string describe(const platform::OrbError& e) {
    const std::string& d = e.Description();
    const size_t open = d.find("[IDL:omg.org/CORBA/");
    const size_t name = open + 19;
    const size_t minor = d.find("minor code [", open);
    if (open == std::string::npos || minor == std::string::npos) return d;
    const size_t minorEnd = d.find(']', minor);
    const size_t completion = minorEnd + 2;
    return d.substr(name, d.find(':', name) - name) + " minor=" + d.substr(minor + 12, minorEnd - minor - 12) +
           " completed=" + d.substr(completion, d.find(']', completion) - completion);
}

// A failure as one line: a system exception as above with its detail in parentheses, anything
// else by its description.
std::string failure(const platform::OrbError& e) {
    if (!cZembra{}.ErrIsSystemEx()) return e.Description();
    const size_t detail = e.Description().find("], ");
    return describe(e) + (detail == std::string::npos ? "" : " (" + e.Description().substr(detail + 3) + ")");
}

std::string describe(const Point& p) {
    return "{x=" + std::to_string(p.x) + ", y=" + std::to_string(p.y) + ", label=" + quoted(p.label) + "}";
}

std::vector<uint8_t> octets(size_t n) {
    std::vector<uint8_t> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    return s;
}

std::string compareOctets(const std::vector<uint8_t>& sent, const std::vector<uint8_t>& got) {
    std::string text = std::to_string(got.size()) + " octets";
    if (got.size() != sent.size()) return text;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != sent[i]) return text + ", differing at " + std::to_string(i);
    return text;
}

const char* const kText = "h\xc3\xa9llo, w\xc3\xb6rld";  // héllo, wörld

// --- Anys: built through the ORB's TypeCodes and the Any's typed members, read back by walking
// their positions ---

std::shared_ptr<cOrbAny> anyOf(const std::shared_ptr<cOrbTypeCode>& type) {
    auto any = std::make_shared<cOrbAny>();
    any->initByDefaultValue(type);
    return any;
}

// Made once: a second create under the same id would replace the cached TypeCode.
std::shared_ptr<cOrbTypeCode> pointType(cOrbImpl& orb) {
    const std::pair<const char*, std::shared_ptr<cOrbTypeCode>> fields[] = {
        {"x", orb.createPrimitiveTc(tk_long)}, {"y", orb.createPrimitiveTc(tk_long)}, {"label", orb.createStringTc(0)}};
    auto members = std::make_shared<cCBStructMemberSeq>();
    members->Length(3);
    for (int32_t i = 0; i < 3; ++i) {
        auto m = std::make_shared<cCBStructMember>();
        m->name(fields[i].first);
        m->p_type(fields[i].second);
        members->Item(i, m);
    }
    return orb.createStructTc("IDL:Demo/Point:1.0", "Point", members);
}

std::shared_ptr<cOrbAny> pointAny(const std::shared_ptr<cOrbTypeCode>& type, const Point& p) {
    auto any = anyOf(type);
    any->insertLong(p.x);
    any->nextPos();
    any->insertLong(p.y);
    any->nextPos();
    any->insertString(p.label);
    return any;
}

// The Anys that echoAny sends, one of each shape.
std::vector<std::shared_ptr<cOrbAny>> sampleAnys(cOrbImpl& orb) {
    auto longs = anyOf(orb.createSequenceTc(0, orb.createPrimitiveTc(tk_long)));
    const int32_t values[] = {7, -1, INT32_MAX};
    longs->seqSetLength(3);
    for (int32_t i = 0; i < 3; ++i) {
        longs->setPos(i);
        longs->insertLong(values[i]);
    }
    auto text = anyOf(orb.createStringTc(0));
    text->insertString(kText);
    auto number = anyOf(orb.createPrimitiveTc(tk_long));
    number->insertLong(-42);
    auto nested = anyOf(orb.createPrimitiveTc(tk_any));
    const std::shared_ptr<cOrbTypeCode> point = pointType(orb);
    nested->insertAny(pointAny(point, {5, 6, "in"}));
    return {pointAny(point, {3, -4, "p"}), longs, text, number, nested};
}

std::string describe(cOrbAny& any) {
    switch (any.getOrigType()->kind()) {
        case tk_struct: {
            Point p;
            any.rewind();
            p.x = any.getLong();
            any.nextPos();
            p.y = any.getLong();
            any.nextPos();
            p.label = any.getString();
            return "Point" + describe(p);
        }
        case tk_sequence: {
            std::string out;
            for (int32_t i = 0; i < any.seqGetLength(); ++i) {
                any.setPos(i);
                out += (i > 0 ? ", " : "") + std::to_string(any.getLong());
            }
            return "[" + out + "]";
        }
        case tk_string:
            return quoted(any.getString());
        case tk_long:
            return std::to_string(any.getLong());
        case tk_any:
            return "any(" + describe(*any.getAny()) + ")";
        default:
            return "kind " + std::to_string(any.getOrigType()->kind());
    }
}

// --- The calls ---

const char* const kWText = "w\xc3\xb6rld \xe2\x82\xac \xf0\x9f\x98\x80";               // wörld € 😀
constexpr size_t kLargeOctets = size_t{1} << 20;
constexpr int kPings = 3;

struct Check {
    const char* name;
    std::string want;  // the result text that counts as right
    std::function<std::string(EchoStub&)> call;
};

std::vector<Check> checks() {
    auto pingBase = std::make_shared<int32_t>(0);
    return {
        {"echoString", quoted(kText), [](EchoStub& e) { return quoted(e.echoString(kText)); }},
        {"echoWString", quoted(kWText), [](EchoStub& e) { return quoted(e.echoWString(kWText)); }},
        {"add", "42", [](EchoStub& e) { return std::to_string(e.add(-7, 49)); }},
        {"scale", "-7.5", [](EchoStub& e) { return number(e.scale(2.5, -3.0)); }},
        {"echoOctets", "256 octets",
         [](EchoStub& e) {
             const auto sent = octets(256);
             return compareOctets(sent, e.echoOctets(sent));
         }},
        {"echoOctetsLarge", std::to_string(kLargeOctets) + " octets",
         [](EchoStub& e) {
             const auto sent = octets(kLargeOctets);
             return compareOctets(sent, e.echoOctets(sent));
         }},
        {"echoLongs", "[0, 1, -1, 2147483647, -2147483648, 16909060]",
         [](EchoStub& e) {
             std::string out;
             for (int32_t v : e.echoLongs({0, 1, -1, INT32_MAX, INT32_MIN, 0x01020304}))
                 out += (out.empty() ? "" : ", ") + std::to_string(v);
             return "[" + out + "]";
         }},
        {"ping", std::to_string(kPings) + " sent",
         [pingBase](EchoStub& e) {
             *pingBase = e.pingCount();
             for (int i = 0; i < kPings; ++i) e.ping(i);
             return std::to_string(kPings) + " sent";
         }},
        {"pingCount", "+" + std::to_string(kPings),
         [pingBase](EchoStub& e) {
             // A server may still be on its way through the oneway requests: a bounded wait.
             const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
             int32_t delta = e.pingCount() - *pingBase;
             while (delta < kPings && std::chrono::steady_clock::now() < until) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(10));
                 delta = e.pingCount() - *pingBase;
             }
             return "+" + std::to_string(delta);
         }},
        {"fail", "Oops code=42 why=\"fail(42)\"",
         [](EchoStub& e) -> std::string {
             try {
                 e.fail(42);
             } catch (const platform::OrbError&) {
                 auto oops = std::dynamic_pointer_cast<Oops>(cZembra{}.getException());
                 if (!oops) throw;
                 return "Oops code=" + std::to_string(oops->code) + " why=" + quoted(oops->why);
             }
             return "no exception";
         }},
        {"failSystem", "BAD_PARAM minor=7 completed=NO",
         [](EchoStub& e) -> std::string {
             try {
                 e.failSystem();
             } catch (const platform::OrbError& err) {
                 if (!cZembra{}.ErrIsSystemEx()) throw;
                 return describe(err);
             }
             return "no exception";
         }},
        {"self", "add=3", [](EchoStub& e) { return "add=" + std::to_string(e.self().add(1, 2)); }},
        {"movePoint", "{x=13, y=-4, label=\"p+\"}",
         [](EchoStub& e) { return describe(e.movePoint({3, -4, "p"}, 10)); }},
        {"echoAny",
         "Point{x=3, y=-4, label=\"p\"} [7, -1, 2147483647] " + quoted(kText) +
             " -42 any(Point{x=5, y=6, label=\"in\"})",
         [](EchoStub& e) {
             std::string out;
             for (const auto& sent : sampleAnys(*cZembra{}.defaultOrb()))
                 out += (out.empty() ? "" : " ") + describe(*e.echoAny(sent));
             return out;
         }},
    };
}

struct Options {
    std::string url;
    std::set<std::string> only;
    std::set<std::string> skip;
    long bench = 0;
};

std::set<std::string> nameList(const std::string& text) {
    std::set<std::string> names;
    std::istringstream in(text);
    for (std::string name; std::getline(in, name, ',');)
        if (!name.empty()) names.insert(name);
    return names;
}

Options parse(int argc, char** argv) {
    Options o;
    const auto names = [](std::set<std::string>& into) {
        return [&into](const std::string& v) {
            into = nameList(v);
            return std::string();
        };
    };
    const examples::CommandLine line(
        "echo_client",
        "Calls each operation of the Demo::Echo object at URL once and prints one line a call; exits 0\n"
        "when every call gave the expected answer, 1 when one did not, 3 when URL cannot be used.",
        "URL",
        {{"--only", "NAME,...", "calls only these operations", names(o.only)},
         {"--skip", "NAME,...", "leaves these operations out", names(o.skip)},
         {"--bench", "N", "measures instead: N calls of add, and a 1 MiB octet sequence echoed max(5, N/100) times",
          [&](const std::string& v) { return examples::wholeFromOne(v, o.bench); }}});
    const std::vector<std::string> urls = line.parse(argc, argv);
    if (urls.empty()) line.fail("which URL?");
    if (urls.size() > 1) line.fail("one URL only, not '" + urls[1] + "' too");
    o.url = urls[0];
    return o;
}

// One line per selected call; true when every one gave its expected result.
bool runChecks(const Options& o, EchoStub& echo) {
    bool allOk = true;
    for (const Check& c : checks()) {
        if ((!o.only.empty() && o.only.count(c.name) == 0) || o.skip.count(c.name) != 0) continue;
        std::string line;
        try {
            const std::string got = c.call(echo);
            line = got == c.want ? "ok " + got : "FAIL got " + got + ", want " + c.want;
        } catch (const platform::OrbError& e) {
            line = "FAIL " + failure(e);
        }
        allOk = allOk && !line.starts_with("FAIL");
        std::cout << c.name << ": " << line << std::endl;
    }
    return allOk;
}

double secondsFor(long n, const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void runBench(EchoStub& echo, long n) {
    for (int i = 0; i < 10; ++i) echo.add(i, 1);  // connection set up, code warm
    const double addSeconds = secondsFor(n, [&] { echo.add(1, 2); });
    std::cout << "calls=" << n << "\nlatency_us=" << addSeconds * 1e6 / static_cast<double>(n) << std::endl;

    // Payload counted one way: each call carries its MiB there and back.
    const long rounds = std::max(5L, n / 100);
    const std::vector<uint8_t> payload = octets(kLargeOctets);
    const double octetSeconds = secondsFor(rounds, [&] { echo.echoOctets(payload); });
    std::cout << "octet_calls=" << rounds << "\nmib_per_s=" << static_cast<double>(rounds) / octetSeconds
              << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    int rc = 3;
    try {
        // A client needs a listen point only for callbacks; loopback is enough here.
        std::shared_ptr<cOrbImpl> orb = cZembra{}.init("", "127.0.0.1");
        try {
            std::shared_ptr<cOrbObjRef> ref = orb->stringToObject(o.url)->getObjRef();
            ref->narrow("IDL:Demo/Echo:1.0", true, false);
            EchoStub echo(ref);
            if (o.bench > 0) {
                runBench(echo, o.bench);
                rc = 0;
            } else {
                rc = runChecks(o, echo) ? 0 : 1;
            }
            ref->releaseMe();
        } catch (const platform::OrbError& e) {
            std::cout << "reference: FAIL " << failure(e) << std::endl;
        }
        orb->destroy();
    } catch (const platform::OrbError& e) {
        std::cerr << "echo_client: " << e.Source() << ": " << e.Description() << "\n";
    }
    return rc;
}

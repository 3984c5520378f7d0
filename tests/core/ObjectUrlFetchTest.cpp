// Object URLs whose IOR is fetched: file:// URLs read from temporary files, and http:// URLs
// read from a tiny web server on loopback that the test starts for one request.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/TextFile.h"
#include "tests/core/ObjectUrlTesting.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/RawSocket.h"
#include "tests/support/SystemExceptionRecord.h"
#include "tests/support/TempDir.h"

using namespace zembra;
using namespace zembra::testing;
using zembra::platform::ErrorRecord;

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

constexpr int32_t kTransient = 0x40211;

const std::string& kIor = kIorOfH1K;
const std::string kIorLower = "IOR:" + lowerCase(kIorOfH1K.substr(4));

class FetchedUrls : public InitialisedOrb {
protected:
    // Whether the URL gives the reference of kIor.
    void expectTheReference(const std::string& url) {
        std::shared_ptr<cOrbObject> obj;
        auto e = raisedBy([&] { obj = orb->stringToObject(url); });
        ASSERT_FALSE(e) << e->Description;
        auto ref = std::dynamic_pointer_cast<cOrbObjRef>(obj);
        ASSERT_TRUE(ref) << url;
        EXPECT_EQ(ref->IIOPAddress(), ":h:1");
        EXPECT_EQ(ref->objectKey(), "k");
    }

    ErrorRecord refusal(const std::string& url) {
        auto e = raisedBy([&] { (void)orb->stringToObject(url); });
        EXPECT_TRUE(e) << url;
        return e.value_or(ErrorRecord{});
    }
};

// --- file:// ---

struct FileCase {
    const char* what;
    std::string name;
    std::string content;
    bool gives;  // the reference of kIor; else "File doesn't contain an IOR"
};

const FileCase kFiles[] = {
    {"IOR and a line feed", "ior.txt", kIor + "\n", true},
    {"lower-case digits, CR LF, more lines", "ior.txt", kIorLower + "\r\nsecond line\r\n", true},
    {"text before the IOR and after its digits", "ior.txt", "ref = " + kIor + " (the ORB's)\n", true},
    {"no line end", "ior.txt", kIor, true},
    // Read as it is named: no shell, no expansion, no "%" decoding.
    {"a name a shell would expand", "$(touch pwned) `id` * %41.txt", kIor, true},
    {"IOR on the second line", "ior.txt", "the IOR follows\n" + kIor + "\n", false},
    {"empty file", "ior.txt", "", false},
    {"a carriage return ends the first line", "ior.txt", "\r" + kIor, false},
};

TEST_F(FetchedUrls, FileUrlsReadTheFirstLineOfTheNamedFile) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.file(c.name);
        platform::appendToFile(file, c.content);
        const std::string url = "file://" + file;
        if (c.gives) {
            expectTheReference(url);
        } else {
            EXPECT_EQ(refusal(url),
                      badParam(10, "File doesn't contain an IOR. URL: " + url, "stringToObject:urlFileToObject"));
        }
        EXPECT_FALSE(std::filesystem::exists("pwned"));
        EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
    }
}

TEST_F(FetchedUrls, FileUrlsOfMissingAndEndlessFiles) {
    TempDir dir;
    const std::string missing = "file://" + dir.file("none.txt");
    EXPECT_EQ(refusal(missing),
              (ErrorRecord{mZembra::kLibraryBits | platform::errFileNotFound, "stringToObject:urlFileToObject",
                           std::string(platform::errText(platform::errFileNotFound))}));
    // A first line without end is read up to the bound, not to the end of memory.
    if (std::filesystem::exists("/dev/zero")) {
        EXPECT_EQ(refusal("file:///dev/zero"),
                  badParam(10, "File doesn't contain an IOR. URL: file:///dev/zero", "stringToObject:urlFileToObject"));
    }
}

// --- http:// ---

// A web server for one request on loopback: a thread that accepts one connection, keeps the
// request up to its empty line, sends the answer in the pieces given (a short pause between
// two, so that they arrive apart) and closes. Every wait is bounded; failures of the server are
// kept for the test to show, never thrown across the thread.
class OneRequestServer {
public:
    explicit OneRequestServer(std::vector<std::string> pieces)
        : listener_(RawSocket::listener()), pieces_(std::move(pieces)), thread_([this] { serve(); }) {}
    ~OneRequestServer() { join(); }

    std::string hostPort() const { return "127.0.0.1:" + std::to_string(port_); }
    // The request received; waits for the server to finish.
    const std::string& request() {
        join();
        return request_;
    }
    const std::string& failure() {
        join();
        return failure_;
    }

private:
    void join() {
        if (thread_.joinable()) thread_.join();
    }

    void serve() {
        try {
            if (!listener_.readableWithin(10000)) throw std::runtime_error("no client came");
            RawSocket peer = listener_.accept();
            while (request_.find("\r\n\r\n") == std::string::npos && request_.size() < 65536) {
                if (!peer.readableWithin(10000)) throw std::runtime_error("the request did not end");
                char buf[4096];
                const ssize_t n = ::recv(peer.fd(), buf, sizeof buf, 0);
                if (n <= 0) break;
                request_.append(buf, static_cast<size_t>(n));
            }
            for (size_t i = 0; i < pieces_.size(); ++i) {
                if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                peer.send(pieces_[i]);
            }
        } catch (const std::exception& e) {
            failure_ = e.what();
        }
    }

    RawSocket listener_;
    uint16_t port_ = listener_.port();
    std::vector<std::string> pieces_;
    std::string request_;
    std::string failure_;
    std::thread thread_;
};

std::string requestFor(const std::string& path) {
    return "GET " + path +
           " HTTP/1.0\r\n"
           "User-Agent: Krell-IIOP Plumwire 24-08-1999\r\n"
           "Accept: text/html, image/gif, image/jpeg, *; q=.2, */*; q=.2\r\n"
           "Connection: keep -alive\r\n"
           "\r\n";
}

const std::string kOk = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

struct HttpCase {
    const char* what;
    std::string path;  // of the URL, after host and port
    std::vector<std::string> answer;
    std::string requested;  // the path the request line names
};

const HttpCase kServed[] = {
    {"IOR as the body", "/ior.txt", {kOk + kIor + "\r\n"}, "/ior.txt"},
    {"no path asks for /", "", {kOk + kIor + "\n"}, "/"},
    {"path with a query", "/cgi/ior?name=Echo&v=2", {kOk + kIorLower + "\n"}, "/cgi/ior?name=Echo&v=2"},
    {"headers and body sent apart", "/x", {kOk, kIor + "\n"}, "/x"},
    {"IOR in markup, its digits split",
     "/x",
     {kOk + "<html><body><p>" + kIor.substr(0, 30), kIor.substr(30, 20), kIor.substr(50) + "</p></body></html>"},
     "/x"},
    {"IOR ends the answer", "/x", {kOk + kIor}, "/x"},
    {"IOR ends at the bound of one MiB", "/x", {kOk + std::string((1 << 20) - kOk.size() - kIor.size(), 'x'), kIor},
     "/x"},
};

TEST_F(FetchedUrls, HttpUrlsSendOneGetAndReadTheIorOfTheAnswer) {
    for (const HttpCase& c : kServed) {
        SCOPED_TRACE(c.what);
        OneRequestServer server(c.answer);
        expectTheReference("http://" + server.hostPort() + c.path);
        EXPECT_EQ(server.request(), requestFor(c.requested));
        EXPECT_EQ(server.failure(), "");
    }
}

const HttpCase kRefusedAnswers[] = {
    {"no IOR in the answer", "/x", {"HTTP/1.0 404 Not Found\r\n\r\nnothing here\r\n"}, "/x"},
    {"closed without an answer", "/x", {}, "/x"},
    // Read up to the bound only: an IOR behind two MiB is not reached.
    {"IOR beyond the bound", "/x", {kOk, std::string(2 << 20, 'x'), kIor + "\n"}, "/x"},
};

TEST_F(FetchedUrls, HttpAnswersWithoutAnIorAreRefused) {
    for (const HttpCase& c : kRefusedAnswers) {
        SCOPED_TRACE(c.what);
        OneRequestServer server(c.answer);
        const std::string url = "http://" + server.hostPort() + c.path;
        EXPECT_EQ(refusal(url),
                  badParam(10, "Webpage doesn't contain an IOR. URL: " + url, "stringToObject:urlHttpToObject"));
        EXPECT_EQ(server.request(), requestFor(c.requested));
    }
}

TEST_F(FetchedUrls, HttpServersThatCannotBeReachedAreTransient) {
    const uint16_t closed = closedPort();
    const std::string port = std::to_string(closed);
    EXPECT_EQ(refusal("http://127.0.0.1:" + port + "/x"),
              sysExNo(kTransient, "TRANSIENT", 0, "Connection refused, 127.0.0.1:" + port,
                      "stringToObject:urlHttpToObject:Socket.initConnect:Socket.connect"));
    // Without a port the server is asked on port 80.
    bool port80Serves = true;
    try {
        RawSocket::connectTo(80);
    } catch (const std::runtime_error&) {
        port80Serves = false;
    }
    if (port80Serves) GTEST_SKIP() << "a server listens on port 80 here";
    EXPECT_EQ(refusal("http://127.0.0.1/x"),
              sysExNo(kTransient, "TRANSIENT", 0, "Connection refused, 127.0.0.1:80",
                      "stringToObject:urlHttpToObject:Socket.initConnect:Socket.connect"));
}

}  // namespace

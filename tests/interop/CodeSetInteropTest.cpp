// One code set per exchange against omniORB: its echo server with UTF-8 as native char code set
// names it in its IOR, our client writes the request in UTF-8 and reads the echoed reply in
// UTF-8 too, for a two-octet and a three-octet character. (The peer names its code sets only in
// IIOP 1.2 profiles: to its 1.1 ones our client writes ISO 8859-1.)

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/transport/cOrbStream.h"
#include "tests/interop/OmniEchoServer.h"
#include "tests/support/TempDir.h"

namespace zembra::interop {
namespace {

TEST(Utf8PeerEcho, RoundTripsEveryCharacter) {
    OmniEchoServer::Options options;
    options.nativeChar = "UTF-8";
    OmniEchoServer server(options);
    testing::TempDir dir;
    auto orb = std::make_shared<cOrbImpl>();
    orb->init("", "127.0.0.1", "0", 258, "", "", dir.file("orb.log"), 4, false);
    auto echo = orb->stringToObject(server.ior())->getObjRef();
    for (const std::string text : {"h\xC3\xA9", "\xE2\x82\xAC 5", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC"}) {
        auto request = echo->Request("echoString", false);
        request->InArg()->writeString(text);
        request->invokeReqst(false);
        EXPECT_EQ(request->OutRes()->readString(), text);
    }
    echo->releaseMe();
    orb->shutdown(false);
}

}  // namespace
}  // namespace zembra::interop

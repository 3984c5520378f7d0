// The fuzz target's seeds, and every input it has found to fail, replayed through a live ORB in
// the ordinary test builds: each arrives on its own connection, whose sending side then ends; the
// ORB closes that connection and goes on serving.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "orb/core/GiopHeaders.h"
#include "tests/support/GiopClient.h"
#include "tests/support/ServingOrb.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

TEST(FuzzCorpusTest, EveryInputLeavesTheOrbServing) {
    ServingOrb serving(cOrbStream::kGIOP_1_2, 0x7F);
    for (const char* key : {"k", "Key", "Echo", "EchoAkey"}) serving.connected(key);
    int inputs = 0;
    for (const auto& file : std::filesystem::directory_iterator(ZEMBRA_FUZZ_CORPUS)) {
        SCOPED_TRACE(file.path().filename().string());
        std::ifstream in(file.path(), std::ios::binary);
        const Octets input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        GiopClient client(*serving.orb);
        client.send(input);
        ::shutdown(client.raw().fd(), SHUT_WR);
        EXPECT_TRUE(client.untilEnd()) << "the connection was not closed";

        GiopClient next(*serving.orb);
        next.send(requestMessage(serving.orb, cOrbStream::kGIOP_1_2, "k", "", 2));
        const auto m = next.next();
        ASSERT_TRUE(m);
        EXPECT_EQ(readReply(serving.orb, *m).status, giop::kObjectHere);
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << "no corpus found";
}

}  // namespace

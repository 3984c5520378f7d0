#include "orb/platform/InetAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "orb/platform/SocketStartup.h"

using namespace zembra::platform;

TEST(InetAddress, DottedTexts) {
    struct Case {
        std::string text;
        std::optional<uint32_t> ip;
    };
    const Case cases[] = {
        {"127.0.0.1", 0x7F000001},
        {"255.255.255.255", 0xFFFFFFFF},  // the one address inet_addr could not tell from failure
        {"0.0.0.0", 0},
        {"127.1", 0x7F000001},            // short forms of the C library
        {"0x7f.0.0.2", 0x7F000002},
        {"256.0.0.1", std::nullopt},
        {"localhost", std::nullopt},
        {"", std::nullopt},
        {std::string("1.2.3.4\0.5", 10), std::nullopt},  // nothing hides behind a zero octet
    };
    for (const auto& c : cases) EXPECT_EQ(parseDottedIpv4(c.text), c.ip) << c.text;
    EXPECT_EQ(dottedText(0x7F000001), "127.0.0.1");
    EXPECT_EQ(dottedText(0xFFFFFFFF), "255.255.255.255");
    EXPECT_EQ(dottedText(0x0A00FF01), "10.0.255.1");
}

TEST(InetAddress, Resolution) {
    wsaStartup();
    EXPECT_EQ(resolveIpv4("localhost").value, 0x7F000001u);
    // Names the resolver refuses without asking the network.
    for (std::string name : {std::string("no..such..host"), std::string(), std::string("local\0host", 10)})
        EXPECT_EQ(resolveIpv4(name).error, wsaHostNotFound) << name;
    auto self = localHostName();
    EXPECT_EQ(self.error, 0);
    EXPECT_FALSE(self.value.empty());
    (void)wsaCleanup();
}

// Closing an encapsulation read in another byte order gives the outer stream its own order back:
// a little-endian encapsulation inside a big-endian stream leaves the short after it big-endian.

#include <gtest/gtest.h>

#include "orb/transport/cOrbStream.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

TEST(EncapsulationByteOrder, IsTheOuterOneAgainAfterTheClose) {
    // length 3 | little-endian mark, two octets | padding | a short
    auto s = loaded({0x00, 0x00, 0x00, 0x03, 0x01, 0xAA, 0xBB, 0x00, 0x01, 0x02});
    s->readEncapOpen(s->readUlong());
    EXPECT_TRUE(s->littleEndian());
    EXPECT_EQ(s->readOctet(), 0xAA);
    EXPECT_EQ(s->readOctet(), 0xBB);
    s->readEncapClose();
    EXPECT_FALSE(s->littleEndian());
    EXPECT_EQ(s->readShort(), 0x0102);
    EXPECT_EQ(s->Available(), 0);
}

}  // namespace

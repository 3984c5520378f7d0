// A stream that was destroyed holds no octets: turning it into IOR text is the subscript error 9
// under the member's label, not a read of freed storage, and the text given is left alone.

#include <gtest/gtest.h>

#include <string>

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/FakeOrb.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

TEST(DestroyedStream, SendToIorRaisesSubscript) {
    auto s = loaded({0x00, 0x01, 0x02, 0x03});
    s->destroy();
    std::string ior = "kept";
    const auto err = raisedBy([&] { s->sendToIOR(ior); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Number, platform::errSubscript | mZembra::kLibraryBits);
    EXPECT_EQ(err->Source, "sendIOR");
    EXPECT_EQ(ior, "kept");
}

}  // namespace

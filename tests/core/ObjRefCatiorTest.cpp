// Our IORs as another ORB reads them: references built from address lists, turned into IOR text
// and decoded by omniORB's catior.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/Programs.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

struct CatiorCase {
    std::string list;
    std::string typeId;
    int32_t ncsc, ncsw;
    std::vector<std::string> shown;   // lines catior prints, leading blanks removed
    std::vector<std::string> absent;  // texts it must not print
};

const CatiorCase kCases[] = {
    {":1.2@hostA:2809,:1.2@hostB:2810/Name%20Service",
     "IDL:Probe/Echo:1.0",
     0x00010001,
     0x00010109,
     {"Type ID: \"IDL:Probe/Echo:1.0\"", "1. IIOP 1.2 hostA 2809 \"Name Service\"",
      "TAG_ALTERNATE_IIOP_ADDRESS hostB 2810", "TAG_CODE_SETS char native code set:       ISO-8859-1",
      "wchar native code set:      UTF-16"},
     {"2. "}},
    {":1.1@h1:1,:1.1@h2:65535,:1.1@h3:3/key",
     "",
     0,
     0,
     {"Type ID: \"\"", "1. IIOP 1.1 h1 1 \"key\"", "TAG_ALTERNATE_IIOP_ADDRESS h2 65535",
      "TAG_ALTERNATE_IIOP_ADDRESS h3 3"},
     {"TAG_CODE_SETS"}},
    // A 1.0 body has no components, so the code sets given are not written.
    {":1.0@h0:683/k", "IDL:T:1.0", 0x05010001, 0x00010109, {"1. IIOP 1.0 h0 683 \"k\""}, {"TAG_CODE_SETS"}},
    {":1.2@a:1,:b:2/x",
     "IDL:T:1.0",
     0x05010001,
     0,
     {"1. IIOP 1.2 a 1 \"x\"", "TAG_CODE_SETS char native code set:       UTF-8", "2. IIOP 1.0 b 2 \"x\""},
     {}},
};

TEST(CatiorReadsOurIors, ProfilesComponentsAndKeys) {
    const std::optional<std::string> catior = findOnPath("catior");
    if (!catior) GTEST_SKIP() << "catior is not installed";
    auto orb = std::make_shared<cOrbImpl>();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.list);
        cOrbObjRef ref;
        ref.initByURL(orb, c.list, "2809", c.typeId, c.ncsc, c.ncsw);
        const std::string out = outputOf(*catior, {iorTextOf(orb, ref, c.typeId)});
        const std::vector<std::string> lines = trimmedLines(out);
        for (const auto& text : c.shown)
            EXPECT_TRUE(std::find(lines.begin(), lines.end(), text) != lines.end()) << text << "\nin:\n" << out;
        for (const auto& text : c.absent) EXPECT_EQ(out.find(text), std::string::npos) << text << "\nin:\n" << out;
    }
}

}  // namespace

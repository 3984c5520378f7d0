#pragma once
// Shared by the tests of object URLs: an initialised ORB on loopback, one reference's IOR text
// written out by hand, and the BAD_PARAM record of a refused URL.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "orb/core/cOrbImpl.h"
#include "orb/platform/ErrorRecord.h"
#include "tests/support/SystemExceptionRecord.h"

namespace zembra::testing {

// The reference of corbaloc:iiop:1.0@h:1/k: big-endian, type id "", one IIOP 1.0 profile whose
// body is 17 octets long.
inline const std::string kIorOfH1K =
    "IOR:"
    "00000000"  // byte order, padding
    "00000001"
    "00000000"  // type id ""
    "00000001"  // one profile
    "00000000"  // TAG_INTERNET_IOP
    "00000011"  // profile_data length
    "00010000"  // byte order, IIOP 1.0, padding
    "00000002"
    "6800"  // host "h"
    "0001"  // port 1
    "00000001"
    "6B";  // key "k"

inline platform::ErrorRecord badParam(int32_t minor, const std::string& detail, const std::string& source) {
    return sysExNo(0x40201, "BAD_PARAM", minor, detail, source);
}

class InitialisedOrb : public ::testing::Test {
protected:
    void SetUp() override { orb->init("", "127.0.0.1", "0", 258, "", "", "", 0, false); }
    // The references made hold the ORB, the ORB none of them: closing its listen socket is all
    // the clean-up there is.
    void TearDown() override { orb->shutdown(false); }

    std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
};

}  // namespace zembra::testing

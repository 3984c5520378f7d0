#pragma once
// Helpers for tests of the core: an ORB object that reports a chosen log level and keeps its log
// lines, streams bound to an ORB, and IOR text turned into a stream and back.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/ErrorRecord.h"
#include "orb/transport/cOrbStream.h"

namespace zembra::testing {

// Code set ids.
inline constexpr int32_t kLatin1 = 0x00010001;
inline constexpr int32_t kUtf16 = 0x00010109;
inline constexpr int32_t kUtf8 = 0x05010001;

// The record of a platform run-time error after the handlers of source.
inline platform::ErrorRecord platformError(int32_t number, const std::string& source) {
    return {number | mZembra::kLibraryBits, source, std::string(platform::errText(number))};
}

// A default-constructed ORB (never initialised) with the log level a test sets; every line logged
// through it is kept, none is written.
class LoggingOrb : public cOrbImpl {
public:
    int16_t logLevel = 0;
    std::vector<std::string> lines;

    int16_t getLogLevel() const override { return logLevel; }
    void logMsg(const std::string& sMsg) override { lines.push_back(sMsg); }
};

inline std::shared_ptr<cOrbStream> orbStream(const std::shared_ptr<cOrbImpl>& orb,
                                             int16_t giop = cOrbStream::kGIOP_1_0) {
    auto s = std::make_shared<cOrbStream>();
    s->initStream(orb, giop);
    return s;
}

// The octets of hexadecimal text, two digits an octet, either case.
inline std::vector<uint8_t> octetsOfHex(std::string_view hex) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        ADD_FAILURE() << "not a hexadecimal digit: " << c;
        return 0;
    };
    EXPECT_EQ(hex.size() % 2, 0u) << hex;
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
    return out;
}

inline std::string hexOf(const std::vector<uint8_t>& octets) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t o : octets) {
        out += kDigits[o >> 4];
        out += kDigits[o & 15];
    }
    return out;
}

// The encapsulation octets of stringified IOR text ("IOR:" and hexadecimal digits).
inline std::vector<uint8_t> octetsOfIor(std::string_view iorText) {
    EXPECT_TRUE(iorText.starts_with("IOR:")) << iorText;
    return octetsOfHex(iorText.substr(4));
}

// A stream holding the octets of IOR text, standing inside the encapsulation they form (past the
// byte-order octet), where an object reference is read from.
inline std::shared_ptr<cOrbStream> iorStream(const std::shared_ptr<cOrbImpl>& orb, std::string_view iorText) {
    const std::vector<uint8_t> octets = octetsOfIor(iorText);
    auto s = orbStream(orb);
    const auto n = static_cast<int32_t>(octets.size());
    s->writeOctets(octets, n);
    s->setPos(0);
    s->readEncapOpen(n);
    return s;
}

// The octets of a reference written under typeId into an encapsulation of the byte order given,
// byte-order octet first: what stringified IOR text carries.
inline std::vector<uint8_t> encapsulatedIor(const std::shared_ptr<cOrbImpl>& orb, cOrbObjRef& ref,
                                            const std::string& typeId, bool littleEndian = false) {
    auto s = orbStream(orb);
    s->writeEncapOpen(littleEndian);
    ref.writeMe(*s, typeId);
    s->writeEncapClose();
    std::vector<uint8_t> out(static_cast<size_t>(s->getPos() - 4));
    s->setPos(4);
    s->readOctets(out, static_cast<int32_t>(out.size()));
    return out;
}

inline std::string iorTextOf(const std::shared_ptr<cOrbImpl>& orb, cOrbObjRef& ref, const std::string& typeId) {
    return "IOR:" + hexOf(encapsulatedIor(orb, ref, typeId));
}

}  // namespace zembra::testing

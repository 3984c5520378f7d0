#pragma once
// Helpers for the stream tests: streams bound to a fake ORB, their octets, expected errors.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orb/foundation/SystemExceptionTable.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrorRecord.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/FakeOrb.h"

namespace zembra::testing {

using Octets = std::vector<uint8_t>;

inline std::shared_ptr<cOrbStream> newStream(int16_t giop = cOrbStream::kGIOP_1_2, int32_t size = 1024,
                                             std::shared_ptr<FakeOrb> orb = makeFakeOrb(), int32_t tcsc = 0) {
    auto s = std::make_shared<cOrbStream>();
    s->initStream(std::move(orb), giop, size, tcsc);
    return s;
}

// Every octet from 0 to the data end; the position is kept.
inline Octets contents(cOrbStream& s) {
    int32_t pos = s.getPos();
    s.setPos(0);
    Octets out(static_cast<size_t>(s.Available()));
    s.readOctets(out, static_cast<int32_t>(out.size()));
    s.setPos(pos);
    return out;
}

// A stream holding the octets, positioned at 0.
inline std::shared_ptr<cOrbStream> loaded(const Octets& octets, int16_t giop = cOrbStream::kGIOP_1_2,
                                          std::shared_ptr<FakeOrb> orb = makeFakeOrb(), int32_t tcsc = 0) {
    auto s = newStream(giop, 1024, std::move(orb), tcsc);
    s->writeOctets(octets, static_cast<int32_t>(octets.size()));
    s->setPos(0);
    return s;
}

inline Octets cat(std::initializer_list<Octets> parts) {
    Octets out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The octets of hexadecimal text; blanks between digits are ignored.
inline Octets fromHex(std::string_view text) {
    Octets out;
    int high = -1;
    for (char c : text) {
        if (c == ' ') continue;
        int v = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

inline Octets bigEndianLong(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

// A count and CDR strings as a big-endian stream holds them from an offset divisible by 4: each
// length aligned to 4, then the characters and a zero octet.
inline Octets countedStrings(uint32_t count, std::initializer_list<std::string> strings) {
    Octets out = bigEndianLong(count);
    for (const std::string& s : strings) {
        out.resize((out.size() + 3) / 4 * 4, 0);
        out = cat({out, bigEndianLong(static_cast<uint32_t>(s.size() + 1)), Octets(s.begin(), s.end()), {0}});
    }
    return out;
}

// The record a system exception with the completion given has after passing the handlers in
// source.
inline platform::ErrorRecord systemError(SysEx ex, int32_t minor, int32_t completed, const std::string& detail,
                                         const std::string& source) {
    const auto& row = sysExRow(ex);
    const char* completion = completed == CompletedNO ? "NO" : completed == CompletedMAYBE ? "MAYBE" : "YES";
    std::string d = "CORBA System Exception: [" + std::string(row.repoId) + "] minor code [" + std::to_string(minor) +
                    "][" + completion + "]";
    if (!detail.empty()) d += ", " + detail;
    return {mZembra::sysExNumber(row.itf, completed), source, d};
}
// The same with completion NO.
inline platform::ErrorRecord systemError(SysEx ex, int32_t minor, const std::string& detail,
                                         const std::string& source) {
    return systemError(ex, minor, CompletedNO, detail, source);
}

// Octets that can still be read from the position before the buffer ends: reads past the data end
// succeed (and see zeros in fresh space) up to the capacity, then raise the subscript error.
inline int32_t capacityLeft(cOrbStream& s) {
    int32_t n = 0;
    try {
        for (;;) {
            EXPECT_EQ(s.readOctet(), 0) << "at " << s.getPos();
            ++n;
        }
    } catch (const platform::OrbError& e) {
        EXPECT_EQ(e.Number(), static_cast<int32_t>(0x80040009));
        EXPECT_EQ(e.Source(), "readOctet");
    }
    return n;
}

}  // namespace zembra::testing

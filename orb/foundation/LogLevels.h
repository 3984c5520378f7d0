#pragma once
// The ORB's log level: the thresholds by which callers decide whether a line is written at all
// (the logger itself filters nothing), and the bits that switch on one kind of diagnostics.

#include <cstdint>

namespace zembra {

// Thresholds, by the first letter of the line: "E " lines are written whenever there is a log file.
inline constexpr int16_t kLogWarn = 2;   // "W "
inline constexpr int16_t kLogInfo = 4;   // "I "
inline constexpr int16_t kLogDebug = 8;  // "D "

// Bits.
inline constexpr int16_t kLogMessages = 0x10;    // a line per GIOP message sent and received
inline constexpr int16_t kLogReferences = 0x20;  // profile selection and code set negotiation
inline constexpr int16_t kLogDumps = 0x40;       // hex dumps of the messages

}  // namespace zembra

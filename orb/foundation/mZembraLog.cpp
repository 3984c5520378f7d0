#include <string>

#include "orb/foundation/cOrbException.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/SystemTime.h"
#include "orb/platform/Text.h"
#include "orb/platform/TextFile.h"

namespace zembra::mZembra {
namespace {

// The ISO 8859-1 form of a line's text in which no control character survives: names,
// descriptions and ids that came from a peer or a client cannot break the line or forge one.
// The library's own texts hold no control characters and pass unchanged.
void appendLogText(std::string& out, std::string_view text) {
    for (char ch : platform::utf8ToLatin1(text)) {
        auto c = static_cast<uint8_t>(ch);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            out += "\\x";
            platform::appendHexOctet(out, c);
        } else {
            out += ch;
        }
    }
}

}  // namespace

void writeLogMsg(const std::string& LogFile, std::string_view text) {
    if (LogFile.empty()) return;
    std::string line = logTimeStamp();
    line += ' ';
    appendLogText(line, text);
    line += "\r\n";
    platform::appendToFile(LogFile, line);
}

void writeLogErr(const std::string& LogFile, std::string_view SourcePrefix) {
    if (!LogFile.empty()) {
        const auto& e = platform::currentError();
        writeLogMsg(LogFile, "Error: " + errNumberText(e.Number) + ", " + joinSource(SourcePrefix, e.Source) + ", " +
                                 e.Description);
    }
    platform::clearCurrentError();
}

void writeLogException(const std::string& LogFile, const std::shared_ptr<cOrbException>& oEx) {
    if (LogFile.empty()) return;
    const auto& ex = platform::deref(oEx);
    writeLogMsg(LogFile, "Exception: " + ex.Source() + ", " + ex.Description());
}

std::string logTimeStamp() {
    const auto t = platform::systemTimeUtc();
    auto two = [](int v) { return twoDigits(static_cast<int16_t>(v)); };
    return std::to_string(t.year) + '-' + two(t.month) + '-' + two(t.day) + ' ' + two(t.hour) + ':' + two(t.minute) +
           ':' + two(t.second);
}

std::string twoDigits(int16_t n) { return n <= 9 ? '0' + std::to_string(n) : std::to_string(n); }

}  // namespace zembra::mZembra

// The SYSTEM_EXCEPTION reply body, read into a raised error and written from the current error.

#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "orb/foundation/CdrReader.h"
#include "orb/foundation/CdrWriter.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/Collection.h"
#include "orb/platform/OrbError.h"

namespace zembra::mZembra {
namespace {

struct SystemExBody {
    std::string id;
    int32_t minor = 1;
    int32_t completed = CompletedMAYBE;
};

// The text between the first "[" at or after from and the first "]" after it; npos when there is
// none. end is set behind the "]".
std::optional<std::string_view> bracketed(std::string_view d, size_t from, size_t& end) {
    size_t open = d.find('[', from);
    if (open == std::string_view::npos) return std::nullopt;
    size_t close = d.find(']', open);
    if (close == std::string_view::npos) return std::nullopt;
    end = close + 1;
    return d.substr(open + 1, close - open - 1);
}

std::optional<int32_t> decimal(std::string_view text) {
    int32_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

bool containsNoCase(std::string_view text, std::string_view part) {
    return platform::foldCase(text).find(platform::foldCase(part)) != std::string::npos;
}

std::optional<int32_t> completionWord(std::string_view word) {
    constexpr std::pair<std::string_view, int32_t> kWords[] = {
        {"YES", CompletedYES}, {"NO", CompletedNO}, {"MAYBE", CompletedMAYBE}};
    for (const auto& [text, completed] : kWords)
        if (platform::NoCaseEqual{}(word, text)) return completed;
    return std::nullopt;
}

// What a description says: "CORBA System Exception: [id] minor code [n][completion]". Anything
// that is not a system exception in that form is UNKNOWN minor 1, completion MAYBE.
SystemExBody parseDescription(std::string_view d) {
    const SystemExBody unknown{std::string(sysExRow(SysEx::UNKNOWN).repoId)};
    size_t end = 0;
    auto id = bracketed(d, 0, end);
    if (!id || sysExIdToNo(*id) == 0) return unknown;
    SystemExBody body{std::string(*id)};
    auto minorText = bracketed(d, end, end);
    if (!minorText) return body;
    auto minor = decimal(*minorText);
    if (!minor) return unknown;
    body.minor = *minor;
    std::string_view rest = d.substr(end);
    if (rest.starts_with('[')) {
        // A completion written where ours stands must be one.
        size_t after = 0;
        auto word = bracketed(rest, 0, after);
        auto completed = word ? completionWord(*word) : std::nullopt;
        if (!completed) return unknown;
        body.completed = *completed;
    } else {
        body.completed = containsNoCase(rest, "[YES]") ? CompletedYES
                         : containsNoCase(rest, "[NO]") ? CompletedNO
                                                        : CompletedMAYBE;
    }
    return body;
}

}  // namespace

void readRaiseSystemEx(CdrReader& oIn, std::string_view PostDescr) {
    // Raised with the label as Source, as a re-raise of the exception under it would give.
    constexpr std::string_view kLabel = "readRaiseSystemEx";
    const SystemExBody body = labeled(kLabel, [&] {
        SystemExBody read;
        read.id = oIn.readString();
        read.minor = oIn.readUlong();
        read.completed = oIn.readUlong();
        return read;
    });
    if (int32_t itf = sysExIdToNo(body.id); itf != 0)
        raiseSystemEx(itf, body.id, body.minor, body.completed, PostDescr, kLabel);
    const auto& unknown = sysExRow(SysEx::UNKNOWN);
    raiseSystemEx(unknown.itf, unknown.repoId, 2, body.completed,
                  "Undefined CORBA System Exception: [" + body.id + "] minor code [" + std::to_string(body.minor) +
                      "]",
                  kLabel);
}

void writeSystemException(CdrWriter& oOut) {
    labeled("writeSystemException", [&] {
        const SystemExBody body = parseDescription(platform::currentError().Description);
        oOut.writeString(body.id);
        oOut.writeUlong(body.minor);
        oOut.writeUlong(body.completed);
    });
}

}  // namespace zembra::mZembra

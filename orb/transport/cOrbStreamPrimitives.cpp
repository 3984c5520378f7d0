// The CDR primitive and string types. Every integer and float goes through readRaw/writeRaw:
// aligned, bounds-checked against the buffer, one byte-swap decision.

#include <algorithm>
#include <array>
#include <string>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/Text.h"
#include "orb/transport/cOrbStream.h"
#include "orb/transport/cOrblongdouble.h"

namespace zembra {
namespace {

using Wide = platform::Variant::Wide;
// Wide must hold more than 64 bits, because 2^64 itself is a working value here.
constexpr Wide k2To32 = Wide{1} << 32;
constexpr Wide k2To31 = Wide{1} << 31;
constexpr Wide k2To64 = Wide{1} << 64;

using mZembra::raiseMarshal;

// Byte-order marks at the start of wide text: FE FF big-endian, FF FE little-endian.
// Returns the octets the mark takes (0 or 2) and sets little for FF FE.
int32_t byteOrderMark(const uint8_t* p, bool& little) {
    // Reads two octets unconditionally, so the caller checks the length first. Unmarked text
    // leaves little false and is read big-endian.
    little = p[0] == 0xFF && p[1] == 0xFE;
    return little || (p[0] == 0xFE && p[1] == 0xFF) ? 2 : 0;
}

}  // namespace

// --- boolean, char ---

bool cOrbStream::readBoolean() {
    return labeled("readBoolean", [&] {
        uint8_t v = buf_.readRaw<uint8_t>();
        if (v > 1)
            raiseMarshal(1, "Unexpected value: " + std::to_string(v) + ", bufPos= " + std::to_string(buf_.bufPos()));
        return v == 1;
    });
}

void cOrbStream::readChars(std::span<uint8_t> seqArr, int32_t seqLen) {
    labeled("readChars", [&] { readBlock(seqArr, seqLen); });
}

void cOrbStream::writeChars(std::span<const uint8_t> seqArr, int32_t seqLen) {
    labeled("writeChars", [&] { writeBlock(seqArr, seqLen); });
}

// --- long long: two longs, high half first on a big-endian stream ---

platform::Variant cOrbStream::readLonglong() {
    // The cast gives the unsigned octets their sign: eight FF octets become -1.
    return static_cast<int64_t>(readUlonglong().toUInt64());
}

platform::Variant cOrbStream::readUlonglong() {
    // readLong aligns only to 4, so the step to a multiple of 8, counted from the buffer's start,
    // is made here: relative position 12 moves to 16.
    buf_.moveTo(buf_.bufStart() + CdrBuffer::alignUp<8>(buf_.relPos()));
    // Going through uint32_t stops sign extension; a low half of 0x80000000 would otherwise fill
    // the high half with ones in the final OR.
    auto first = static_cast<uint32_t>(readLong());
    auto second = static_cast<uint32_t>(readLong());
    uint64_t high = buf_.littleEndian() ? second : first;
    uint64_t low = buf_.littleEndian() ? first : second;
    return (high << 32) | low;
}

void cOrbStream::writeLonglong(const platform::Variant& wVal) {
    Wide v = wVal.toWide();
    // Adding 2^64 turns a negative number into the unsigned number with the same 64 bits: -2
    // becomes 2^64 - 2, split into FFFFFFFF and FFFFFFFE.
    writeHalves(v < 0 ? v + k2To64 : v);
}

void cOrbStream::writeUlonglong(const platform::Variant& wVal) { writeHalves(wVal.toWide()); }

void cOrbStream::writeHalves(Wide value) {
    buf_.passTo(buf_.reserveAligned<8>(8, Fill::Partly));
    Wide hi = value / k2To32;  // truncates toward zero
    Wide lo = value - k2To32 * hi;
    if (lo >= k2To32) {
        lo -= k2To32;
        ++hi;
    } else if (lo < 0) {
        // Truncation leaves a negative value with a negative remainder, so one unit is borrowed
        // from the high half: -1 splits into hi 0, lo -1, then hi -1, lo 2^32 - 1.
        lo += k2To32;
        --hi;
    }
    // writeLong takes a signed number, so a half of 2^31 or more becomes the negative number with
    // the same bits: 4294967295 becomes -1.
    if (lo >= k2To31) lo -= k2To32;
    if (hi >= k2To31) hi -= k2To32;
    // Only the high half can still be out of range: the value passes the 64-bit octets.
    if (hi < -k2To31 || hi >= k2To31) CdrBuffer::raiseOverflow();
    auto high = static_cast<int32_t>(hi);
    auto low = static_cast<int32_t>(lo);
    writeLong(buf_.littleEndian() ? low : high);
    writeLong(buf_.littleEndian() ? high : low);
}

// --- long double: 16 octets held least significant first ---

std::shared_ptr<cOrblongdouble> cOrbStream::readLongdouble() {
    return labeled("readLongdouble", [&] {
        buf_.moveTo(buf_.bufStart() + CdrBuffer::alignUp<8>(buf_.relPos()));
        std::array<uint8_t, cOrblongdouble::kSize> bytes;
        std::memcpy(bytes.data(), buf_.readable(bytes.size()), bytes.size());
        buf_.readTo(buf_.relPos() + static_cast<std::ptrdiff_t>(bytes.size()));
        // A big-endian stream carries the most significant octet first, so all 16 are reversed as
        // one unit to reach the held order.
        if (!buf_.littleEndian()) std::reverse(bytes.begin(), bytes.end());
        auto value = std::make_shared<cOrblongdouble>();
        value->setBytes(bytes);
        return value;
    });
}

void cOrbStream::writeLongdouble(const std::shared_ptr<cOrblongdouble>& wVal) {
    labeled("writeLongdouble", [&] {
        std::array<uint8_t, cOrblongdouble::kSize> bytes;
        // The octets are fetched and ordered before space is reserved, so a failure in these steps
        // leaves the buffer untouched.
        platform::deref(wVal).getBytes(bytes);
        if (!buf_.littleEndian()) std::reverse(bytes.begin(), bytes.end());
        std::ptrdiff_t at = buf_.reserveAligned<8>(bytes.size(), Fill::Written);
        std::memcpy(buf_.at(at), bytes.data(), bytes.size());
        buf_.passTo(at + static_cast<std::ptrdiff_t>(bytes.size()));
    });
}

// --- wchar ---

int16_t cOrbStream::readWchar() {
    // Before GIOP 1.2 a wchar is a plain short in the stream's byte order; from 1.2 on it is a
    // length octet and unaligned octets with their own byte order.
    if (iGIOPVersion_ < kGIOP_1_2) return readShort();
    int32_t length = buf_.readRaw<uint8_t>();
    if (length < 2) raiseMarshal(1, "Unexpected wchar length: " + std::to_string(length));
    const uint8_t* p = buf_.readable(length);
    // A mark only precedes a unit: two octets alone are the unit itself (U+FEFF, U+FFFE).
    bool little = false;
    // Length 4 with FF FE 41 00 gives mark 2 and little true, so the unit is 0x0041. Length 2 with
    // FF FE gives the unit 0xFFFE.
    int32_t mark = length >= 4 ? byteOrderMark(p, little) : 0;
    uint16_t unit = little ? static_cast<uint16_t>(p[mark] | p[mark + 1] << 8)
                           : static_cast<uint16_t>(p[mark] << 8 | p[mark + 1]);
    buf_.readTo(buf_.relPos() + length);  // passes the second half of a surrogate pair too
    return static_cast<int16_t>(unit);
}

void cOrbStream::writeWchar(int16_t wVal) {
    if (iGIOPVersion_ < kGIOP_1_2) return writeShort(wVal);
    auto unit = static_cast<uint16_t>(wVal);
    // No mark is written, since readWchar takes unmarked octets as big-endian: 0x0041 goes out as
    // 02 00 41.
    std::ptrdiff_t at = buf_.reserveAligned<1>(3, Fill::Written);
    uint8_t* p = buf_.at(at);
    p[0] = 2;
    p[1] = static_cast<uint8_t>(unit >> 8);
    p[2] = static_cast<uint8_t>(unit);
    buf_.passTo(at + 3);
}

// --- string: count with the terminating 0, the octets, the 0 ---

[[gnu::always_inline]] inline void cOrbStream::writeNarrow(std::string_view body) {
    // The count includes the terminating 0, so a body of INT32_MAX octets would overflow length +
    // 1. "abc" is written as count 4 and 61 62 63 00, an empty body as count 1 and 00.
    if (body.size() >= INT32_MAX) CdrBuffer::raiseOverflow();
    auto length = static_cast<int32_t>(body.size());
    writeUlong(length + 1);
    std::ptrdiff_t at = buf_.reserveAligned<1>(std::ptrdiff_t{length} + 1, Fill::Written);
    uint8_t* p = buf_.at(at);
    std::memcpy(p, body.data(), body.size());
    p[length] = 0;
    buf_.passTo(at + length + 1);
}

// The count is taken after conversion: "é" is two octets in UTF-8, giving count 3, but one in
// Latin-1, giving count 2.
void cOrbStream::writeString(const std::string& wVal) {
    labeled("writeString", [&] {
        // ASCII text is the same octets in either code set.
        if (lTCSC_ == kTcsUtf8 || platform::isAscii(wVal)) writeNarrow(wVal);
        else writeNarrow(platform::utf8ToLatin1(wVal));
    });
}

// Shared by readString and skipString. The returned view points into the buffer and copies
// nothing, so it must be used before the buffer changes. The second result is the octet in the
// terminator's place.
std::pair<std::string_view, uint8_t> cOrbStream::takeString(int32_t maxLen) {
    int32_t count = readUlong();
    // Even an empty string has count 1, so 0 is illegal; a count of 2^31 or more arrives here as a
    // negative number.
    if (count <= 0) raiseMarshal(0, "Illegal string length: " + std::to_string(count));
    if (count - 1 >= Available())
        raiseMarshal(0, "Illegal string length: " + std::to_string(count - 1) + " >= " + std::to_string(Available()));
    const uint8_t* p = buf_.readable(count);
    std::string_view body(reinterpret_cast<const char*>(p), static_cast<size_t>(count - 1));
    // A maxLen of 0 means no limit. The limit is in characters, not octets: UTF-8 text is measured
    // in UTF-16 units, Latin-1 text by its octets.
    if (maxLen != 0) {
        int32_t characters = lTCSC_ == kTcsUtf8 ? platform::utf16Length(body) : count - 1;
        if (characters > maxLen)
            raiseMarshal(0, "Out of bounds: " + std::to_string(characters) + " > " + std::to_string(maxLen));
    }
    buf_.readTo(buf_.relPos() + count);  // the last octet is passed over unchecked
    return {body, p[count - 1]};
}

std::string cOrbStream::readString(int32_t maxLen) {
    return labeled("readString", [&] {
        const std::string_view body = takeString(maxLen).first;
        return lTCSC_ == kTcsUtf8 ? std::string(body) : platform::latin1ToUtf8(body);
    });
}

bool cOrbStream::skipString(int32_t maxLen) {
    // Makes the same checks as readString and fails under the same label, but converts no text;
    // the result tells whether the string ended in 0.
    return labeled("readString", [&] { return takeString(maxLen).second == 0; });
}

// --- wstring: UTF-16 units, big-endian unless a mark says otherwise ---

cOrbStream::WideForm cOrbStream::wideForm() const {
    if (iGIOPVersion_ < kGIOP_1_2) return WideForm::Counted;
    // A held form takes precedence over the ORB's setting, but only from GIOP 1.2 on.
    if (heldWide_) return *heldWide_;
    return platform::deref(oOrb_).VisiWorkaround() ? WideForm::Counted : WideForm::Sized;
}

platform::Variant cOrbStream::writeWString(const std::string& wVal) {
    return labeled("writeWString", [&] {
        std::u16string units = platform::utf8ToUtf16(wVal);
        WideForm form = wideForm();
        auto length = static_cast<int64_t>(units.size());
        if (length > INT32_MAX / 2) CdrBuffer::raiseOverflow();  // the count must fit a long
        // For "ab" Counted writes 3, counting units and terminator, while Sized writes 4, counting
        // octets with no terminator.
        writeUlong(static_cast<int32_t>(form == WideForm::Counted ? length + 1 : 2 * length));
        if (length > 0) {
            auto octets = static_cast<int32_t>(2 * length);
            std::ptrdiff_t at = buf_.reserveAligned<1>(octets, Fill::Written);
            uint8_t* p = buf_.at(at);
            for (char16_t unit : units) {
                *p++ = static_cast<uint8_t>(unit >> 8);
                *p++ = static_cast<uint8_t>(unit);
            }
            buf_.passTo(at + octets);
        }
        // No padding comes in front of this short: the count ends on a multiple of 4 and each unit
        // adds two octets.
        if (form == WideForm::Counted) writeShort(0);
        return platform::Variant{};
    });
}

std::string cOrbStream::readWString(int32_t maxLen) {
    return labeled("readWString", [&] {
        int32_t count = readUlong();
        WideForm form = wideForm();
        // Computed in 64 bits because doubling a large count can overflow a long. Counted 3 gives
        // 4 octets; Counted 0 gives -2, which is refused below.
        int64_t octets = form == WideForm::Counted ? (int64_t{count} - 1) * 2 : count;
        if (octets < INT32_MIN || octets > INT32_MAX) CdrBuffer::raiseOverflow();
        auto size = static_cast<int32_t>(octets);
        if (size < 0 || size % 2 != 0) raiseMarshal(1, "Unexpected wstring value: lNOcts= " + std::to_string(size));
        if (size > Available())
            raiseMarshal(1, "Illegal wstring length: " + std::to_string(size) + " > " + std::to_string(Available()));
        const uint8_t* p = buf_.readable(size);
        bool little = false;
        // Unlike in readWchar, two octets alone can be a mark here: a size of 2 holding FE FF
        // yields empty text. The mark is not counted against maxLen.
        int32_t mark = size >= 2 ? byteOrderMark(p, little) : 0;
        int32_t units = (size - mark) / 2;
        if (maxLen != 0 && units > maxLen)
            raiseMarshal(0, "Out of bounds: " + std::to_string(units) + " > " + std::to_string(maxLen));
        std::u16string text(static_cast<size_t>(units), u'\0');
        const uint8_t* unit = p + mark;
        for (char16_t& c : text) {
            c = little ? static_cast<char16_t>(unit[0] | unit[1] << 8) : static_cast<char16_t>(unit[0] << 8 | unit[1]);
            unit += 2;
        }
        buf_.readTo(buf_.relPos() + size);
        // The terminator lies outside size, so it is read only after the position has passed the
        // text.
        if (form == WideForm::Counted && readShort() != 0) raiseMarshal(0, "Terminating null character missing");
        return platform::utf16ToUtf8(text);
    });
}

}  // namespace zembra

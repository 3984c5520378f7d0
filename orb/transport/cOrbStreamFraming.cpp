// GIOP framing: the 12-octet header, whole messages over a socket, GIOP 1.2 fragments, the
// stringified IOR text and the hex dump of a message.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <string>

#include "orb/foundation/Handler.h"
#include "orb/foundation/LogLevels.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/Text.h"
#include "orb/platform/TextFile.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

constexpr std::array<uint8_t, 4> kMagic = {'G', 'I', 'O', 'P'};
constexpr int32_t kHeaderSize = 12;
constexpr uint8_t kFlagLittleEndian = 0x01;
constexpr uint8_t kFlagMoreFragments = 0x02;
// Log-level bits: a line per message sent or received, and the hex dump of each.
// A body larger than the buffer is received into room that grows with what arrived: at least
// this much at the first step, or the power of two that holds what the socket already has, then
// doubling, never beyond the announced size, and straight to it when a step would leave less than
// a quarter of itself for one more. A header that lies about the size gets no more room than
// twice what the peer has sent.
constexpr int64_t kFirstBodyRoom = 65536;

using mZembra::raiseMarshal;

void refuseSize(int64_t bodySize) {
    if (bodySize > cOrbStream::kMaxMessageSize)
        raiseMarshal(1, "GIOP message size " + std::to_string(bodySize) + " is above the maximum of " +
                            std::to_string(cOrbStream::kMaxMessageSize));
}

bool logsMessages(int16_t level) { return (level & (kLogMessages | kLogDumps)) != 0; }

}  // namespace

// --- Writing and sending ---

void cOrbStream::writeGIOPHead() {
    labeled("writeGIOPHead", [&] {
        // Flags, type and size are patched in place when the message is sent; until then they
        // keep what the buffer holds, which in fresh space is zero (written here at once).
        const bool fresh = buf_.relPos() >= buf_.definedEnd();
        std::ptrdiff_t at = buf_.reserveAligned<1>(kHeaderSize, fresh ? Fill::Written : Fill::Partly);
        uint8_t* p = buf_.at(at);
        std::copy(kMagic.begin(), kMagic.end(), p);
        p[4] = static_cast<uint8_t>(iGIOPVersion_ / 256);
        p[5] = static_cast<uint8_t>(iGIOPVersion_ % 256);
        if (fresh) std::fill(p + 6, p + kHeaderSize, uint8_t{0});
        buf_.passTo(at + kHeaderSize);
    });
}

void cOrbStream::sendGIOPToSocket(uint8_t msgType, const std::shared_ptr<cOrbSocket>& oSock) {
    labeled(
        "sendGIOP",
        [&] {
            cOrbSocket& sock = platform::deref(oSock);
            sealGIOP(msgType, sock);
            sock.sendBuffer(buf_.octets(), buf_.bufEof());
        },
        [&] {
            // A message that did not go out whole leaves the connection unusable.
            if (iLogLevel_ >= kLogInfo) oOrb_->logMsg("I " + platform::currentError().Description);
            if (!oSock) return;
            try {
                oSock->closeSocket();
            } catch (...) {
                mZembra::adoptCaughtError();
                if (oOrb_) oOrb_->logErr("sendGIOP");
            }
        });
}

std::span<const uint8_t> cOrbStream::sealGIOP(uint8_t msgType, const cOrbSocket& sock) {
    setPos(6);
    if (iGIOPVersion_ == kGIOP_1_0) {
        writeBoolean(buf_.littleEndian());
    } else {
        writeOctet(static_cast<uint8_t>((buf_.littleEndian() ? kFlagLittleEndian : 0) |
                                        (moreFragments_ ? kFlagMoreFragments : 0)));
    }
    writeOctet(msgType);
    writeUlong(buf_.bufEof() - kHeaderSize);
    if (logsMessages(iLogLevel_)) {
        oOrb_->logMsg("D Sending GIOP message to " + sock.socketHost() + ":" + sock.socketPort());
        if (iLogLevel_ & kLogDumps) dumpBuffer(oOrb_->getLogFile());
    }
    return std::span<const uint8_t>(buf_.octets()).first(static_cast<size_t>(buf_.bufEof()));
}

void cOrbStream::sendGIOPToReadAgain() {
    typeCodeTable_.reset();
    valueTable_.reset();
    repIdTable_.reset();
    setPos(kHeaderSize);
}

// --- Receiving ---

int16_t cOrbStream::recvGIOPFromSocket(const std::shared_ptr<cOrbSocket>& oSock) {
    return labeled("recvGIOP", [&]() -> int16_t {
        cOrbSocket& sock = platform::deref(oSock);
        recvNeed_ = 0;
        const int16_t got = recvGIOPStep(sock, true, INT64_MAX);
        return got == kNothingArrived ? kNothingReceived : got;
    });
}

int16_t cOrbStream::recvGIOPArrived(const std::shared_ptr<cOrbSocket>& oSock, int32_t sliceOctets,
                                    int32_t firstWaitMs) {
    return labeled("recvGIOP",
                   [&] { return recvGIOPStep(platform::deref(oSock), false, sliceOctets, firstWaitMs); });
}

int16_t cOrbStream::recvGIOPStep(cOrbSocket& sock, bool wait, int64_t budget, int32_t firstWaitMs) {
    if (recvNeed_ == 0) {
        // One receive takes what has arrived, as far as the buffer has room: a small message
        // comes whole. Octets kept from an earlier receive give the header first, so that they
        // are never kept again. Nothing of the stream changes before octets have come.
        if (buf_.capacity() < kHeaderSize) {
            if (!buf_.block()) CdrBuffer::raiseSubscript();
            buf_.grow(kHeaderSize, true);
        }
        const int32_t room =
            sock.readAheadLen() >= kHeaderSize ? kHeaderSize : static_cast<int32_t>(buf_.capacity());
        const auto noteReceiving = [&] {
            if (logsMessages(iLogLevel_))
                oOrb_->logMsg("D Receiving GIOP message from " + sock.socketHost() + ":" + sock.socketPort());
        };
        // A receive that waits, and may see nothing many times, has its line once octets come.
        if (firstWaitMs <= 0) noteReceiving();
        const int32_t got = sock.recvWaiting(buf_.octets(), 0, room, firstWaitMs);
        if (got == 0) return kNothingArrived;
        if (firstWaitMs > 0) noteReceiving();
        if (got == cOrbSocket::kEndOfStream) return kNothingReceived;
        budget -= got;
        buf_.setPositions(0, 0, 0);
        buf_.arrived(0, got);
        recvNeed_ = kHeaderSize;
        if (got >= kHeaderSize) readGIOPHeader(sock);
        // The socket's receive deadline counts for the whole message, from its first octets; a
        // message that came whole needs none (nor a clock reading).
        if (buf_.bufEof() < recvNeed_) recvDeadline_ = platform::Deadline(sock.RecvDeadline());
    }
    if (buf_.bufEof() < kHeaderSize) {
        if (!recvUpTo(sock, kHeaderSize, wait, budget)) return kMessageNotWhole;
        readGIOPHeader(sock);
    }
    while (buf_.bufEof() < recvNeed_) {
        if (buf_.bufEof() == buf_.capacity()) growForBody(sock);
        if (!recvUpTo(sock, std::min<int64_t>(buf_.capacity(), recvNeed_), wait, budget)) return kMessageNotWhole;
    }
    recvNeed_ = 0;
    buf_.bufPos(kHeaderSize);
    if (iLogLevel_ & kLogDumps) dumpBuffer(oOrb_->getLogFile());
    return static_cast<int16_t>(buf_.block()[7]);
}

void cOrbStream::readGIOPHeader(cOrbSocket& sock) {
    const uint8_t* head = buf_.block();
    if (!std::equal(kMagic.begin(), kMagic.end(), head)) raiseMarshal(1, "GIOP magic is wrong");
    int32_t version = head[4] * 256 + head[5];
    if (version == kGIOP_1_0) {
        buf_.bufPos(6);
        buf_.byteOrder(readBoolean());
        moreFragments_ = false;
    } else if (version == kGIOP_1_1 || version == kGIOP_1_2) {
        buf_.byteOrder((head[6] & kFlagLittleEndian) != 0);
        moreFragments_ = (head[6] & kFlagMoreFragments) != 0;
    } else {
        raiseMarshal(1, "GIOP version " + platform::hexText(static_cast<uint32_t>(version)) + " is unsupported");
    }
    iGIOPVersion_ = static_cast<int16_t>(version);
    msgComplete_ = !moreFragments_;
    buf_.bufPos(8);
    const auto bodySize = static_cast<uint32_t>(readUlong());
    refuseSize(bodySize);

    // The body goes straight into the buffer, unzeroed: the octets count as written once they
    // have arrived.
    const int64_t total = int64_t{kHeaderSize} + bodySize;
    if (buf_.bufEof() > total) {
        // The next message's first octets: the socket keeps them for its next receive. Here
        // they read as zero again, as fresh octets past the data end do.
        auto surplus = buf_.octets().subspan(static_cast<size_t>(total), static_cast<size_t>(buf_.bufEof() - total));
        sock.keepReadAhead(surplus);
        std::fill(surplus.begin(), surplus.end(), uint8_t{0});
        buf_.eofAt(static_cast<std::ptrdiff_t>(total));
    }
    recvNeed_ = static_cast<int32_t>(total);
}

bool cOrbStream::recvUpTo(cOrbSocket& sock, int64_t end, bool wait, int64_t& budget) {
    while (buf_.bufEof() < end) {
        // The slice is spent: the rest comes on a later call, and other connections go first.
        if (budget <= 0) return false;
        const int32_t eof = buf_.bufEof();
        const auto wanted = static_cast<int32_t>(cOrbSocket::sliceTake(end - eof, budget));
        // Without wait, it asks again until nothing more is there: octets keep arriving while a
        // large message is taken, and each stop costs a pass of the event loop.
        const int32_t got = sock.recvPart(buf_.octets(), eof, wanted, recvDeadline_, wait);
        budget -= got;
        if (got > 0) buf_.arrived(eof, got);
        else if (!wait) return false;
    }
    return true;
}

void cOrbStream::growForBody(cOrbSocket& sock) {
    const int64_t capacity = buf_.capacity();
    // Octets the socket already holds are room filled at once: a body that has arrived whole is
    // received into one buffer, without growth steps that copy it, in receives of a slice each.
    const auto held = static_cast<uint64_t>(buf_.bufEof()) + static_cast<uint64_t>(sock.recvCurrentLen());
    const auto heldStep = static_cast<int64_t>(std::bit_ceil(held));
    int64_t next = std::min<int64_t>(recvNeed_, std::max({capacity * 2, kFirstBodyRoom, heldStep}));
    if (recvNeed_ - next < (next - capacity) / 4) next = recvNeed_;
    buf_.grow(next, true);
}

bool cOrbStream::isComplete() const { return msgComplete_; }

bool cOrbStream::addFragment(const std::shared_ptr<cOrbStream>& oIn) {
    return labeled("addFragment", [&] {
        cOrbStream& in = platform::deref(oIn);
        if (in.buf_.littleEndian() != buf_.littleEndian()) raiseMarshal(0, "Byte order mismatch");
        int32_t n = in.Available();
        if (n > 0) {
            refuseSize(int64_t{buf_.bufEof()} + n - kHeaderSize);
            int32_t pos = buf_.bufPos();
            buf_.bufPos(buf_.bufEof());
            writeStream(oIn, n);
            buf_.bufPos(pos);
        }
        if (in.isComplete()) msgComplete_ = true;
        return msgComplete_;
    });
}

// --- Stringified IOR text ---

void cOrbStream::sendToIOR(std::string& sIOR) {
    labeled("sendIOR", [&] {
        // A destroyed stream holds no octets to read.
        if (!buf_.block()) CdrBuffer::raiseSubscript();
        setPos(0);
        std::string text;
        const int32_t eof = buf_.bufEof();
        const uint8_t* octet = buf_.block();
        text.reserve(4 + 2 * static_cast<size_t>(eof));
        text = "IOR:";
        for (int32_t i = 0; i < eof; ++i) {
            platform::appendHexOctet(text, octet[i]);
        }
        sIOR = std::move(text);
        buf_.bufPos(eof);
    });
}

void cOrbStream::recvFromIOR(const std::string& sIOR) {
    labeled("recvIOR", [&] {
        buf_.setPositions(0, 0, 0);
        // Two digits an octet after the "IOR:"; an odd last digit is an octet of its own.
        const size_t digits = sIOR.size() > 4 ? sIOR.size() - 4 : 0;
        if ((digits + 1) / 2 > INT32_MAX) CdrBuffer::raiseOverflow();
        const auto n = static_cast<int32_t>((digits + 1) / 2);
        writeEnsure(n);
        for (int32_t i = 0; i < n; ++i) {
            size_t at = 4 + 2 * static_cast<size_t>(i);
            int high = platform::hexValue(static_cast<unsigned char>(sIOR[at]));
            int low = at + 1 < sIOR.size() ? platform::hexValue(static_cast<unsigned char>(sIOR[at + 1])) : 0;
            int value = at + 1 < sIOR.size() ? high * 16 + low : high;
            if (high < 0 || low < 0)
                raiseMarshal(1, "Unexpected IOR digits: " + sIOR.substr(at, 2) + ", at " + std::to_string(at + 1));
            *buf_.at(i) = static_cast<uint8_t>(value);
        }
        buf_.bufPos(0);
    });
}

// --- Hex dump ---

void cOrbStream::dumpBuffer(const std::string& FileName) {
    const auto capacity = static_cast<size_t>(buf_.capacity());
    const auto eof = static_cast<size_t>(std::max(buf_.bufEof(), 0));
    // The rows show whole groups past the data end, which read as zero where nothing was written.
    buf_.defineUpTo(static_cast<int64_t>((eof + 15) / 16 * 16));
    const uint8_t* octet = buf_.block();
    std::string text = mZembra::logTimeStamp() + " D Start, bufEof= " + std::to_string(buf_.bufEof()) + "\r\n";
    char offset[24];
    for (size_t row = 0; row < eof; row += 16) {
        std::snprintf(offset, sizeof offset, "%09zu", row);
        text += offset;
        std::string chars;
        for (size_t group = row; group < row + 16; group += 4) {
            text += ' ';
            if (group + 4 > capacity) {
                text.append(8, ' ');
                continue;
            }
            for (size_t i = group; i < group + 4; ++i) {
                uint8_t v = octet[i];
                platform::appendHexOctet(text, v);
                chars += v >= 32 && v <= 126 ? static_cast<char>(v) : '.';
            }
        }
        text += ' ';
        text += chars;
        text += "\r\n";
    }
    text += mZembra::logTimeStamp() + " D End of buffer\r\n";
    platform::appendToFile(FileName, text);
}

}  // namespace zembra

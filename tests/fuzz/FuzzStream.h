#pragma once
// What the readers' fuzz targets share: an input's octets as a stream to read from.

#include <cstdint>
#include <memory>
#include <span>

#include "orb/core/cOrbImpl.h"
#include "orb/transport/cOrbStream.h"

namespace zembra::fuzz {

// An encapsulation in the byte order chosen, holding the octets from its offset 8 on, where a
// GIOP 1.2 body would start; the stream is positioned at the first of them.
inline std::shared_ptr<cOrbStream> encapsulationOf(const std::shared_ptr<cOrbImpl>& orb, bool little,
                                                   std::span<const uint8_t> body) {
    auto s = std::make_shared<cOrbStream>();
    s->initStream(orb, cOrbStream::kGIOP_1_2);
    s->writeUlong(static_cast<int32_t>(body.size() + 8));
    s->writeBoolean(little);
    s->writeSkip(7);
    s->writeOctets(body, static_cast<int32_t>(body.size()));
    s->setPos(0);
    s->readEncapOpen(s->readUlong());
    s->readSkip(7);
    return s;
}

// A stream to write into, bound to the same ORB.
inline std::shared_ptr<cOrbStream> outStream(const std::shared_ptr<cOrbImpl>& orb) {
    auto out = std::make_shared<cOrbStream>();
    out->initStream(orb, cOrbStream::kGIOP_1_2);
    return out;
}

}  // namespace zembra::fuzz

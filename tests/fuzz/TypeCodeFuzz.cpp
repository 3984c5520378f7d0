// Arbitrary octets read as TypeCodes and Anys: the first octet chooses the byte order (bit 0) and
// what is read (bit 1: Anys, else TypeCodes); the rest is read one item after another, each
// written back (an Any also after its components are built), until the octets end or a read
// fails. The seeds are replies of omniORB's types server (tests/interop/omni/types_server.cpp):
// a first octet, then the reply body. Every failure must be a raised error, never a crash, a
// leak or a read that takes long.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "orb/core/cOrbImpl.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/cOrbTypeCode.h"
#include "tests/fuzz/FuzzStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zembra;
    if (size < 1 || size > (1u << 20)) return 0;
    // The factory works in every state of the ORB; one ORB serves every input.
    static const std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
    const bool little = (data[0] & 1) != 0;
    const bool anys = (data[0] & 2) != 0;
    const std::span<const uint8_t> body(data + 1, size - 1);

    try {
        auto s = fuzz::encapsulationOf(orb, little, body);
        while (s->Available() > 0) {
            if (anys) {
                auto any = s->readAny();
                auto out = fuzz::outStream(orb);
                out->writeAny(any);
                // Again with the components built from the octets the value was held as.
                if (any->setPos(0)) {
                    any->currentComponent();
                    out->writeAny(any);
                }
            } else {
                auto tc = s->readTypeCode();
                fuzz::outStream(orb)->writeTypeCode(tc);
            }
        }
    } catch (const platform::OrbError&) {
    }
    return 0;
}

#pragma once
// A fixture for the type system's tests: a fake ORB holding a real type system, whose TypeCode
// factory and streams the tests use.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/TypeSystem.h"
#include "tests/support/FakeOrb.h"
#include "tests/types/TypeCodeSamples.h"

namespace zembra::testing {

class FakeOrbTypes : public ::testing::Test {
protected:
    void SetUp() override {
        auto ts = std::make_unique<TypeSystem>();
        types = ts.get();
        orb->types = std::move(ts);
    }
    void TearDown() override { mZembra::takeUserException(); }

    std::shared_ptr<cOrbStream> stream() {
        auto s = std::make_shared<cOrbStream>();
        s->initStream(orb, cOrbStream::kGIOP_1_2);
        return s;
    }

    // The stream's octets from the start.
    static std::vector<uint8_t> contents(cOrbStream& s) {
        s.setPos(0);
        std::vector<uint8_t> out(static_cast<size_t>(s.Available()));
        s.readOctets(out, static_cast<int32_t>(out.size()));
        return out;
    }

public:
    TcPtr prim(int32_t kind) { return f().createPrimitiveTc(kind); }
    TypeCodeCache& f() { return types->typeCodes(); }

protected:
    std::shared_ptr<FakeOrb> orb = makeFakeOrb();
    TypeSystem* types = nullptr;
};

}  // namespace zembra::testing

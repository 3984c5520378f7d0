#pragma once
// A fixture for the type system's tests: a fake ORB holding a real type system, whose TypeCode
// factory and streams the tests use.

#include <gtest/gtest.h>

#include <memory>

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

public:
    TcPtr prim(int32_t kind) { return f().createPrimitiveTc(kind); }
    TypeCodeCache& f() { return types->typeCodes(); }

protected:
    std::shared_ptr<FakeOrb> orb = makeFakeOrb();
    TypeSystem* types = nullptr;
};

}  // namespace zembra::testing

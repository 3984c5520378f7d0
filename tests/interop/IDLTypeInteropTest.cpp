// The IDLType stub against an omniORB server of CORBA::IDLType (tests/interop/idl/IDLType.idl),
// in GIOP 1.1 and 1.2: narrow with and without _is_a, the three remote members, and the narrow
// of an object of another type.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/core/cCBIDLType.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbObject.h"
#include "orb/core/mCBIDLType.h"
#include "orb/types/TCKind.h"
#include "orb/types/cOrbTypeCode.h"
#include "tests/interop/EchoServerProcess.h"
#include "tests/interop/OmniTools.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/SystemExceptionRecord.h"
#include "tests/support/TempDir.h"

namespace zembra::interop {
namespace {

using testing::raisedBy;
using testing::sysExNo;

class IDLTypeInterop : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        orb->init("", "127.0.0.1", "0", 258, "", "", dir.file("orb.log"), 4, false);
        takeRequestLines(server.process());
    }
    void TearDown() override { orb->shutdown(false); }

    // The operations the server received since last asked, without their GIOP versions.
    std::vector<std::string> requests() {
        std::vector<std::string> ops;
        for (const std::string& line : takeRequestLines(server.process())) ops.push_back(line.substr(0, line.find(' ')));
        return ops;
    }
    std::string corbaloc(const std::string& key) const {
        return "corbaloc::" + GetParam() + "@127.0.0.1:" + std::to_string(server.port()) + "/" + key;
    }

    EchoServerProcess server{OmniPrograms::idlTypeServer, {"--port", "0", "--key", "IDLType", "--giop", GetParam()},
                             GetParam()};
    testing::TempDir dir;
    std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
};

TEST_P(IDLTypeInterop, TheStubAsksThePeersIdlType) {
    auto stub = mCBIDLType::narrow(orb->stringToObject(server.ior()));
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(stub->defKind(), 10) << "dk_Struct";
    auto tc = stub->typeProp();
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(tc->kind(), tk_struct);
    EXPECT_EQ(tc->id(), "IDL:IRDemo/Point:1.0");
    stub->destroy();
    EXPECT_EQ(requests(), (std::vector<std::string>{"_get_def_kind", "_get_type", "destroy"}))
        << "the IOR carries the IDLType id: no _is_a";
}

TEST_P(IDLTypeInterop, AReferenceWithoutTypeIsAskedWithIsA) {
    auto stub = mCBIDLType::narrow(orb->stringToObject(corbaloc("IDLType")));
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(stub->getObjRef()->TypeId(), std::string(cCBIDLType::kRepId));
    EXPECT_EQ(stub->defKind(), 10);
    EXPECT_EQ(requests(), (std::vector<std::string>{"_is_a", "_get_def_kind"}));
}

TEST_P(IDLTypeInterop, AnObjectOfAnotherTypeIsRefused) {
    auto failure = raisedBy([&] { mCBIDLType::narrow(orb->stringToObject(corbaloc("Other"))); });
    EXPECT_EQ(failure, sysExNo(0x40200, "UNKNOWN", 0, "Cannot narrow Object to [IDL:omg.org/CORBA/IDLType:1.0]",
                               "narrow:setObjRef"));
    EXPECT_EQ(requests(), (std::vector<std::string>{"_is_a"}));
}

INSTANTIATE_TEST_SUITE_P(Giop, IDLTypeInterop, ::testing::Values("1.1", "1.2"),
                         [](const auto& info) { return "Giop" + info.param.substr(0, 1) + info.param.substr(2); });

}  // namespace
}  // namespace zembra::interop

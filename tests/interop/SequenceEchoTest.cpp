// The sequence classes against omniORB: each element kind sent to omniORB's SeqDemo::SeqEcho
// server and read back as it was, in GIOP 1.1 and 1.2 (wide characters only where the peer takes
// them); a MiB of octets; a bounded sequence that the peer refuses beyond its bound.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "tests/interop/EchoServerProcess.h"
#include "tests/interop/OmniTools.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/TempDir.h"
#include "tests/types/SequenceSamples.h"

namespace zembra::interop {
namespace {

using testing::raisedBy;
using testing::Sample;

// The operation that echoes each class's IDL sequence; wide kinds need GIOP 1.2 at the peer.
template <class Seq>
struct EchoOp;
template <>
struct EchoOp<c_StringSeq> {
    static constexpr const char* kName = "echoStrings";
    static constexpr bool kWide = false;
};
template <>
struct EchoOp<c_WstringSeq> {
    static constexpr const char* kName = "echoWStrings";
    static constexpr bool kWide = true;
};
template <>
struct EchoOp<c_BooleanSeq> {
    static constexpr const char* kName = "echoBooleans";
    static constexpr bool kWide = false;
};
template <>
struct EchoOp<c_ByteSeq> {
    static constexpr const char* kName = "echoOctets";
    static constexpr bool kWide = false;
};
template <>
struct EchoOp<c_CharSeq> {
    static constexpr const char* kName = "echoChars";
    static constexpr bool kWide = false;
};
template <>
struct EchoOp<c_IntegerSeq> {
    static constexpr const char* kName = "echoShorts";
    static constexpr bool kWide = false;
};
template <>
struct EchoOp<c_WcharSeq> {
    static constexpr const char* kName = "echoWChars";
    static constexpr bool kWide = true;
};
template <>
struct EchoOp<c_LongSeq> {
    static constexpr const char* kName = "echoLongs";
    static constexpr bool kWide = false;
};
template <>
struct EchoOp<c_SingleSeq> {
    static constexpr const char* kName = "echoFloats";
    static constexpr bool kWide = false;
};
template <>
struct EchoOp<c_DoubleSeq> {
    static constexpr const char* kName = "echoDoubles";
    static constexpr bool kWide = false;
};
template <>
struct EchoOp<c_VariantSeq> {
    static constexpr const char* kName = "echoLongLongs";
    static constexpr bool kWide = false;
};

// omniORB's server and our ORB, initialised on loopback and shut down at the end.
class PeerSequences {
public:
    PeerSequences()
        : server_(OmniPrograms::seqEchoServer, {"--port", "0", "--giop", "1.2"}, "1.2") {
        orb_->init("", "127.0.0.1", "0", cOrbStream::kGIOP_1_2, "", "", dir_.file("orb.log"), 1, false);
    }
    ~PeerSequences() { orb_->shutdown(false); }
    PeerSequences(const PeerSequences&) = delete;
    PeerSequences& operator=(const PeerSequences&) = delete;

    // The peer through a corbaloc URL of the version, so our requests go out in it.
    std::shared_ptr<cOrbObjRef> peer(const std::string& giop) {
        return orb_->stringToObject(server_.corbaloc(giop))->getObjRef();
    }

    // Sends seq with op and reads the result with the bound maxLen; the reply holds nothing more.
    template <class Seq>
    static std::shared_ptr<Seq> echoed(cOrbObjRef& peer, const char* op, Seq& seq, int32_t maxLen = 0) {
        auto request = peer.Request(op, false);
        seq.writeMe(*request->InArg(), 0);
        request->invokeReqst(false);
        auto back = std::make_shared<Seq>();
        back->initByRead(*request->OutRes(), maxLen);
        EXPECT_EQ(request->OutRes()->Available(), 0);
        return back;
    }

private:
    testing::TempDir dir_;
    EchoServerProcess server_;
    std::shared_ptr<cOrbImpl> orb_ = std::make_shared<cOrbImpl>();
};

template <class Seq>
class SequenceEchoTest : public ::testing::Test {
protected:
    PeerSequences peers;
};

using EchoedSequences = ::testing::Types<c_StringSeq, c_WstringSeq, c_BooleanSeq, c_ByteSeq, c_CharSeq, c_IntegerSeq,
                                         c_WcharSeq, c_LongSeq, c_SingleSeq, c_DoubleSeq, c_VariantSeq>;
TYPED_TEST_SUITE(SequenceEchoTest, EchoedSequences, testing::SampleNames);

TYPED_TEST(SequenceEchoTest, ComesBackAsItWasSent) {
    using S = Sample<TypeParam>;
    using Op = EchoOp<TypeParam>;
    for (const std::string giop : {"1.1", "1.2"}) {
        auto peer = this->peers.peer(giop);
        for (int32_t n : {0, 1, 5, 1000}) {
            // Under GIOP 1.1 the peer sends replies above 8 KiB in fragments, which 1.1 cannot join
            // to their request.
            if (giop == "1.1" && n > 5) continue;
            SCOPED_TRACE(::testing::Message() << "GIOP " << giop << " count " << n);
            TypeParam sent;
            sent.Length(n);
            for (int32_t i = 0; i < n; ++i) sent.Item(i, S::make(i));
            if (Op::kWide && giop == "1.1" && n > 0) {
                // The peer announces no wide code set below GIOP 1.2: wide characters cannot go.
                auto e = raisedBy([&] { PeerSequences::echoed(*peer, Op::kName, sent); });
                ASSERT_TRUE(e);
                EXPECT_NE(e->Description.find("BAD_PARAM"), std::string::npos) << e->Description;
                continue;
            }
            auto back = PeerSequences::echoed(*peer, Op::kName, sent);
            ASSERT_EQ(back->Length(), n);
            for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(S::sameValue(back->Item(i), S::make(i))) << i;
        }
    }
}

TEST(SequenceEchoTest, AMebibyteOfOctets) {
    PeerSequences peers;
    auto peer = peers.peer("1.2");
    constexpr int32_t kSize = 1 << 20;
    std::vector<uint8_t> octets(kSize);
    for (size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<uint8_t>(i * 7 + i / 251);
    c_ByteSeq sent;
    sent.setItems(octets, kSize);
    auto back = PeerSequences::echoed(*peer, "echoOctets", sent);
    std::vector<uint8_t> got(kSize);
    ASSERT_EQ(back->getItems(got), kSize);
    EXPECT_EQ(got, octets);
}

// sequence<long, 5>: five go and come back under the bound; a sixth is refused by the peer when
// we send it unbounded, and by us before anything is sent when we write with the bound.
TEST(SequenceEchoTest, BoundedSequenceOfLongs) {
    PeerSequences peers;
    auto peer = peers.peer("1.2");
    c_LongSeq sent;
    sent.Length(5);
    for (int32_t i = 0; i < 5; ++i) sent.Item(i, Sample<c_LongSeq>::make(i));
    auto back = PeerSequences::echoed(*peer, "echoBoundedLongs", sent, 5);
    EXPECT_EQ(back->Length(), 5);
    EXPECT_EQ(back->Boundary(), 5);
    EXPECT_EQ(back->Item(4), Sample<c_LongSeq>::make(4));

    sent.Length(6);
    auto e = raisedBy([&] { PeerSequences::echoed(*peer, "echoBoundedLongs", sent, 5); });
    ASSERT_TRUE(e);
    EXPECT_NE(e->Description.find("IDL:omg.org/CORBA/MARSHAL:1.0"), std::string::npos) << e->Description;

    auto request = peer->Request("echoBoundedLongs", false);
    e = raisedBy([&] { sent.writeMe(*request->InArg(), 5); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Source, "LongSeq.write");
    // The peer still answers on the same connection.
    EXPECT_EQ(PeerSequences::echoed(*peer, "echoLongs", sent)->Length(), 6);
}

}  // namespace
}  // namespace zembra::interop

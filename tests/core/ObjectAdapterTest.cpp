// The object adapter: servants connected under given and generated keys, the references they get,
// disconnecting (only the servant itself, once), the target of a request in each form, and
// LocateRequests answered in their own GIOP version.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/OmniOrbMessages.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/RequestMessages.h"
#include "tests/support/ServingOrb.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

class ObjectAdapter : public ::testing::Test {
protected:
    // The tick source is global, and one test installs a lambda that refers to its own local
    // variable. Resetting it here, even after a failed assertion, keeps later tests from calling
    // it.
    void TearDown() override { platform::setTickSource({}); }

    ServingOrb serving;
    // Refers into serving, so it has to be declared after it: members are initialised in the order
    // of declaration.
    const std::shared_ptr<cOrbImpl>& orb = serving.orb;

    // The key octets a request to the reference carries (its GIOP 1.2 LocateRequest's target).
    std::vector<uint8_t> keyOctets(cOrbObjRef& ref) {
        auto message = writtenRequest(orb, ref, "");
        // Skips the 12-octet GIOP header and the 4-octet request id. The short that follows tells
        // the form of the target and exists only in GIOP 1.2, so this helper does not suit
        // references of 1.0 or 1.1.
        message->setPos(16);
        EXPECT_EQ(message->readShort(), 0);  // KeyAddr
        std::vector<uint8_t> key;
        message->readSeqOctet(key);
        return key;
    }

    // The servant the target of a LocateRequest reaches.
    std::shared_ptr<cOrbSkeleton> locates(cOrbObjRef& ref) {
        auto message = writtenRequest(orb, ref, "");
        // Makes the message just written readable, as if it had been received. After the request
        // id is read, the stream stands at the target, where readReqObjKey begins.
        message->sendGIOPToReadAgain();
        message->readUlong();
        std::string key;
        // Null if no servant is connected under the key. The key text it also returns is not
        // needed here.
        return orb->readReqObjKey(*message, key);
    }
};

// --- Keys ---

struct KeyCase {
    const char* sKey;
    const char* keyText;  // escaped, as the adapter keys the servant
    const char* octets;
};

// One key has one text, however it was spelled: needless escapes are undone (%41 is A), a blank
// becomes %20, a slash stays, and hex digits are put in upper case. The octets are the unescaped
// key as it travels in a request.
const KeyCase kKeys[] = {
    {"Obj%41", "ObjA", "4F626A41"},
    {"a b", "a%20b", "612062"},
    {"%7e~", "~~", "7E7E"},
    {"x/y", "x/y", "782F79"},
    {"%00%ff", "%00%FF", "00FF"},
};

// Servants of earlier rows are not disconnected, so every row needs a key of its own and each
// lookup has to pick the right servant among them.
TEST_F(ObjectAdapter, GivenKeysHeldInTheirEscapedForm) {
    for (const auto& c : kKeys) {
        SCOPED_TRACE(c.sKey);
        auto servant = serving.connected(c.sKey, {"IDL:Test/Derived:1.0", "IDL:Test/Base:1.0"});
        auto ref = servant->ObjRef();
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->objectKey(), c.keyText);
        EXPECT_EQ(hexOf(keyOctets(*ref)), c.octets);
        // The ids are asked for once, the first one typing the reference.
        EXPECT_EQ(servant->typeIdItems, std::vector<int16_t>{0});
        EXPECT_EQ(ref->TypeId(), "IDL:Test/Derived:1.0");
        // The address comes from the ORB's listen point, whose port is asked for rather than
        // fixed.
        EXPECT_EQ(ref->IIOPAddress(), ":1.2@127.0.0.1:" + orb->listenPoint().sPort);
        EXPECT_EQ(ref->SNCSC(), kLatin1);
        EXPECT_EQ(ref->SNCSW(), kUtf16);
        EXPECT_EQ(locates(*ref), servant);
    }
}

// Short keys are read on the stack, longer ones on the heap: both reach their servant.
TEST_F(ObjectAdapter, KeysOfEveryLengthReachTheirServant) {
    for (size_t length : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{300}}) {
        SCOPED_TRACE(length);
        const std::string key(length, static_cast<char>('a' + length % 26));
        auto servant = serving.connected(key);
        auto ref = servant->ObjRef();
        ASSERT_TRUE(ref);
        EXPECT_EQ(keyOctets(*ref).size(), length);
        EXPECT_EQ(locates(*ref), servant);
    }
}

// A missing type id does not make the reference nil as long as there is a profile, and requests
// find the servant by its key alone.
TEST_F(ObjectAdapter, ServantWithoutIdsGetsAnUntypedReference) {
    auto servant = serving.connected("k", {});
    auto ref = servant->ObjRef();
    EXPECT_EQ(ref->TypeId(), "");
    EXPECT_FALSE(ref->isNil()) << "it has a profile";
    EXPECT_EQ(locates(*ref), servant);
}

TEST_F(ObjectAdapter, ReferencesCarryTheListenPointsVersion) {
    for (int16_t version : {int16_t{0x100}, int16_t{0x101}}) {
        ServingOrb other(version);
        auto servant = other.connected("k");
        EXPECT_EQ(servant->ObjRef()->IIOPVersion(), version);
    }
    // The ORB itself can be set up with 1.3; the version is refused (0x103 = 259) only when
    // connect builds the reference. The servant must then be left without one.
    ServingOrb invalid(0x103);
    auto servant = invalid.servant();
    auto err = raisedBy([&] { invalid.orb->connect(servant, "k"); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::BAD_PARAM, 8, "Invalid GIOP version 259", "Orb.connect"));
    EXPECT_FALSE(servant->ObjRef());
}

// A generated key is the number of connected servants, an underscore and the tick count. The
// number is raised until the key is free.
TEST_F(ObjectAdapter, GeneratedKeysCountAndTakeTheTick) {
    uint32_t tick = 5312890;
    // Captures by reference, so that assigning to tick below changes what the ORB sees.
    platform::setTickSource([&] { return tick; });
    auto first = serving.connected("");
    auto second = serving.connected("");  // in the same millisecond
    EXPECT_EQ(first->ObjRef()->objectKey(), "0_5312890");
    EXPECT_EQ(second->ObjRef()->objectKey(), "1_5312890");

    // With one servant gone the count is 1 again, and 1_5312890 is still taken.
    orb->disconnect(first);
    auto third = serving.connected("");
    EXPECT_EQ(third->ObjRef()->objectKey(), "2_5312890");

    // The tick count as a signed number.
    tick = 0xFFFFFFFEu;
    // Second and third are still connected, so the number starts at 2; 0xFFFFFFFE read as a signed
    // 32-bit value is -2.
    EXPECT_EQ(serving.connected("")->ObjRef()->objectKey(), "2_-2");
}

TEST_F(ObjectAdapter, TakenKeyRefusedWithoutTouchingTheServant) {
    auto abc = serving.connected("ABC");
    auto other = serving.servant();
    // Keys are compared without regard to case, so abc collides with ABC.
    auto err = raisedBy([&] { orb->connect(other, "abc"); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, platformError(platform::errDuplicateKey, "Orb.connect"));
    EXPECT_FALSE(other->ObjRef());
    // Nothing to disconnect, and the servant under the key stays.
    err = raisedBy([&] { orb->disconnect(other); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::INV_OBJREF, 1, "", "Orb.disconnect"));

    // A connected servant keeps its reference when a second connect fails.
    auto x = serving.connected("X");
    const auto ref = x->ObjRef();
    // Unescapes to ABC, so the collision is found only if the key is brought into its normal form
    // before the lookup.
    EXPECT_TRUE(raisedBy([&] { orb->connect(x, "%41BC"); }));
    EXPECT_EQ(x->ObjRef(), ref);
    // Works only if the failed connect left x registered under its own key. ABC must still lead to
    // its first servant afterwards.
    orb->disconnect(x);
    EXPECT_EQ(locates(*abc->ObjRef()), abc);
}

TEST_F(ObjectAdapter, DisconnectOnlyTheServantItself) {
    auto a = serving.connected("A");
    auto impostor = serving.servant();
    // The impostor carries a valid reference whose key is in use, so looking at the key alone
    // would remove the wrong servant. disconnect has to compare the servant under the key with the
    // one passed in.
    impostor->ObjRef(a->ObjRef());
    auto err = raisedBy([&] { orb->disconnect(impostor); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::INV_OBJREF, 1, "", "Orb.disconnect"));
    impostor->ObjRef(nullptr);

    // Keeps the reference alive past the disconnect, to see that it was released and not merely
    // dropped by the servant.
    const auto ref = a->ObjRef();
    orb->disconnect(a);
    EXPECT_FALSE(a->ObjRef());
    EXPECT_TRUE(ref->isNil()) << "the reference is released";
    EXPECT_FALSE(ref->Orb());
    err = raisedBy([&] { orb->disconnect(a); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::INV_OBJREF, 1, "", "Orb.disconnect"));
    // The key is free again.
    EXPECT_EQ(serving.connected("a")->ObjRef()->objectKey(), "a");
}

// The refusal comes before the servant is touched: it gets no reference and is not even asked for
// its type ids.
TEST(ObjectAdapterState, ConnectRefusedBeforeInit) {
    auto orb = std::make_shared<cOrbImpl>();
    auto servant = std::make_shared<TestServant>();
    auto err = raisedBy([&] { orb->connect(servant); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::OBJECT_NOT_EXIST, 1, "", "Orb.connect"));
    EXPECT_FALSE(servant->ObjRef());
    EXPECT_TRUE(servant->typeIdItems.empty());
}

// --- The target of a GIOP 1.2 message ---

// One tagged profile of a reference, as an IOR carries it.
std::vector<uint8_t> taggedProfile(const std::shared_ptr<cOrbImpl>& orb, cOrbObjRef& ref, int32_t index = 0) {
    // Writes the whole IOR and cuts out the wanted profile. Tag and length are copied as octets,
    // so the stream they are pasted into must have the same byte order.
    auto ior = orbStream(orb);
    ref.writeMe(*ior, "");
    ior->setPos(0);
    ior->readString();
    const int32_t count = ior->readUlong();
    // Only records a failure and does not stop, and the loop ends by returning alone; an index
    // that is too high reads on past the last profile.
    EXPECT_GT(count, index);
    for (int32_t i = 0;; ++i) {
        // Done before the start is noted, or the padding behind a profile of uneven length would
        // be cut out along with the next one.
        ior->readAlign(4);
        const int32_t from = ior->getPos();
        ior->readUlong();
        std::vector<uint8_t> data;
        ior->readSeqOctet(data);
        if (i < index) continue;
        const std::vector<uint8_t> all = contents(*ior);
        return {all.begin() + from, all.begin() + ior->getPos()};
    }
}

TEST_F(ObjectAdapter, EveryTargetFormReachesTheServant) {
    auto servant = serving.connected("Obj%41");
    auto ref = servant->ObjRef();
    // A reference whose first profile names another key and whose second is the servant's.
    auto elsewhere = std::make_shared<cOrbObjRef>();
    elsewhere->initByURL(orb, ":1.2@127.0.0.1:1/other", "1", "", 0, 0);
    const std::vector<uint8_t> profiles[] = {taggedProfile(orb, *elsewhere), taggedProfile(orb, *ref)};

    // Reference0 and Reference1 send the same two-profile IOR and differ only in the index of the
    // profile meant. Forms that lead to elsewhere's key must find no servant, though the servant's
    // own profile may be in the message.
    enum Form { Key, Profile, Reference0, Reference1, OtherProfile };
    for (Form form : {Key, Profile, Reference0, Reference1, OtherProfile}) {
        SCOPED_TRACE(form);
        auto target = orbStream(orb, cOrbStream::kGIOP_1_2);
        target->writeGIOPHead();
        switch (form) {
            case Key: {
                target->writeShort(0);
                const std::vector<uint8_t> key = keyOctets(*ref);
                target->writeSeqOctet(key, static_cast<int32_t>(key.size()));
                break;
            }
            case Profile:
            case OtherProfile: {
                target->writeShort(1);
                // The profile was cut out from an aligned position and needs one again, or its tag
                // and length would be read from the wrong octets.
                target->writeAlign(4);
                const auto& p = profiles[form == Profile ? 1 : 0];
                target->writeOctets(p, static_cast<int32_t>(p.size()));
                break;
            }
            default:
                target->writeShort(2);
                target->writeUlong(form == Reference0 ? 0 : 1);
                target->writeString("IDL:Test/Servant:1.0");
                target->writeUlong(2);
                for (const auto& p : profiles) {
                    target->writeAlign(4);
                    target->writeOctets(p, static_cast<int32_t>(p.size()));
                }
        }
        // A marker to prove that the target is consumed completely, including the second profile
        // when the first one is meant.
        target->writeOctet(0x5A);  // what follows the target
        // Back to just behind the GIOP header; this target has no request id in front.
        target->setPos(12);
        std::string key;
        const bool here = form == Key || form == Profile || form == Reference1;
        EXPECT_EQ(orb->readReqObjKey(*target, key), here ? servant : nullptr);
        // The key is returned even when no servant has it.
        EXPECT_EQ(key, here ? "ObjA" : "other");
        EXPECT_EQ(target->readOctet(), 0x5A) << "the stream stands behind the target";
    }
}

// --- LocateRequests ---

TEST_F(ObjectAdapter, LocateRequestsAnsweredInTheirVersion) {
    serving.connected("here");
    for (int16_t version : {int16_t{0x100}, int16_t{0x101}, int16_t{0x102}}) {
        for (const std::string key : {"here", "HERE", "gone"}) {
            SCOPED_TRACE(std::to_string(version) + " " + key);
            auto ref = std::make_shared<cOrbObjRef>();
            ref->initByURL(orb, ":" + mZembra::giopVersionStr(version) + "@127.0.0.1:1/" + key, "1", "", 0, 0);
            // 42 is the request id and must come back in the reply as 0000002A.
            auto request = writtenRequest(orb, *ref, "", false, 42);
            request->sendGIOPToReadAgain();
            auto reply = std::make_shared<cOrbStream>();
            orb->replyLocateRequest(*request, *reply);
            // Keys compare without regard to case: HERE is here.
            const std::string status = key == "gone" ? "00000000" : "00000001";
            // The digit after 010 is the minor version, 0x102 - 0x100 = 2. The six zero octets are
            // the header's flags, type and size, which are not filled in at this point. Then come
            // the request id and the status: 1 for an object that is here, 0 for an unknown one.
            EXPECT_EQ(hexOf(contents(*reply)), "47494F50010" + std::to_string(version - 0x100) +
                                                   "000000000000" "0000002A" + status);
        }
    }
}

TEST_F(ObjectAdapter, OmniOrbLocateRequestsAnswered) {
    // The key the recorded messages ask for; without this servant the status would not be 1.
    serving.connected(kOmniKey);
    for (const auto& c : kOmniOrbMessages) {
        // The table holds other message types too, which this test passes over.
        if (c.type != GiopMsg::LocateRequest) continue;
        SCOPED_TRACE(c.what);
        auto request = receivedStream(orb, octetsOfHex(c.hex));
        auto reply = std::make_shared<cOrbStream>();
        orb->replyLocateRequest(*request, *reply);
        EXPECT_EQ(reply->getGIOPVersion(), c.version);
        EXPECT_FALSE(reply->littleEndian());
        const std::vector<uint8_t> all = contents(*reply);
        // Leaves out the 12 header octets. The rest is request id 2, as the recorded
        // LocateRequests have it, and the status for an object found.
        EXPECT_EQ(hexOf({all.begin() + 12, all.end()}), "0000000200000001");
    }
}

}  // namespace

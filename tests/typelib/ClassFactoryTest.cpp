// The class factory: every class the library builds made by name, the interface classes refused,
// the classes not built yet and unknown names each with their own error; the live-object count.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/platform/ErrObject.h"
#include "orb/typelib/ClassFactory.h"
#include "orb/typelib/TypeLibrary.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/SystemExceptionRecord.h"

namespace zembra::typelib {
namespace {

using testing::raisedBy;
using testing::sysExNo;

constexpr int32_t kNoImplement = 0x4020A;
constexpr int32_t kBadParam = 0x40201;

std::vector<ClassId> allClasses() {
    std::vector<ClassId> ids;
    for (const ClassDesc& c : library().classes) ids.push_back(c.id);
    return ids;
}

std::string nameOf(const ::testing::TestParamInfo<ClassId>& info) { return std::string(classDesc(info.param).name); }

class EveryClass : public ::testing::TestWithParam<ClassId> {};

// Each class of the description is made, refused as an interface, or refused as not built yet.
TEST_P(EveryClass, IsMadeOrRefusedByItsName) {
    const ClassDesc& c = classDesc(GetParam());
    const std::string name(c.name);
    if (canCreate(c.id)) {
        auto a = createObject(name);
        auto b = createObject(c.id);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->className(), name);
        EXPECT_EQ(b->className(), name);
        EXPECT_NE(a, b) << "each call makes a new object";
        return;
    }
    const std::string why = c.role == Role::Interface ? " is just an interface" : " is not implemented yet";
    EXPECT_EQ(raisedBy([&] { createObject(name); }), sysExNo(kNoImplement, "NO_IMPLEMENT", 0, name + why));
    EXPECT_EQ(raisedBy([&] { createObject(c.id); }), sysExNo(kNoImplement, "NO_IMPLEMENT", 0, name + why));
}

INSTANTIATE_TEST_SUITE_P(Library, EveryClass, ::testing::ValuesIn(allClasses()), nameOf);

TEST(ClassFactory, TheInterfaceClassesAreRefused) {
    for (const char* name : {"cOrbSkeleton", "cOrbObject", "cOrbValueBase", "cOrbAbstractBase", "cOrbValueFactory"}) {
        EXPECT_EQ(raisedBy([&] { createObject(name); }),
                  sysExNo(kNoImplement, "NO_IMPLEMENT", 0, std::string(name) + " is just an interface"));
    }
}

TEST(ClassFactory, TheClassesBuiltNowAreMade) {
    // cOrbException is the interface of the user exceptions and a usable class of its own.
    for (const char* name : {"cZembra", "cOrbException", "cOrbInvalidName", "cOrbTypeCodeBadKind",
                             "cOrbTypeCodeBounds", "cOrbStream", "cOrblongdouble", "cOrbSocket", "cOrbImpl",
                             "cOrbObjRef", "cOrbRequest", "c_StringSeq", "cCBStringValue"}) {
        auto o = createObject(name);
        ASSERT_TRUE(o) << name;
        EXPECT_EQ(o->className(), name);
    }
}

// Every class of the library is built: the factory makes each one that is not an interface.
TEST(ClassFactory, EveryClassButTheInterfacesIsMade) {
    for (const ClassDesc& c : library().classes)
        EXPECT_EQ(canCreate(c.id), c.role != Role::Interface) << c.name;
    EXPECT_EQ(createObject("cCBWStringValueSeqVF")->className(), "cCBWStringValueSeqVF");
    EXPECT_EQ(createObject("cOrbTypeCode")->className(), "cOrbTypeCode");
}

TEST(ClassFactory, NamesAreComparedWithoutRegardToCase) {
    EXPECT_EQ(createObject("CORBSTREAM")->className(), "cOrbStream");
    EXPECT_EQ(createObject("c_stringseq")->className(), "c_StringSeq");
    EXPECT_EQ(raisedBy([] { createObject("corbobject"); }),
              sysExNo(kNoImplement, "NO_IMPLEMENT", 0, "cOrbObject is just an interface"));
}

TEST(ClassFactory, AnUnknownNameIsRefused) {
    for (const char* name : {"cOrbNothing", "", "_cOrbStream", "mZembra", "cOrbStream "}) {
        EXPECT_EQ(raisedBy([&] { createObject(name); }),
                  sysExNo(kBadParam, "BAD_PARAM", 0, std::string("Zembra has no class ") + name))
            << '"' << name << '"';
    }
}

TEST(ClassFactory, CreatableClassesAreInTheLibrarysOrderAndNoneIsAnInterface) {
    const auto ids = creatableClasses();
    ASSERT_FALSE(ids.empty());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_TRUE(canCreate(ids[i]));
        EXPECT_NE(classDesc(ids[i]).role, Role::Interface);
        if (i > 0) {
            EXPECT_LT(ids[i - 1], ids[i]);
        }
    }
}

// The count behind DllCanUnloadNow: every object made, copied or dropped moves it.
TEST(LiveObjects, CountFollowsMadeCopiedAndDroppedObjects) {
    const int64_t before = platform::AutomationObject::liveCount();
    {
        std::vector<std::shared_ptr<platform::AutomationObject>> held;
        for (ClassId id : creatableClasses()) held.push_back(createObject(id));
        EXPECT_GE(platform::AutomationObject::liveCount(), before + static_cast<int64_t>(held.size()));
        platform::ErrObject e;
        platform::ErrObject copy(e);
        EXPECT_GE(platform::AutomationObject::liveCount(), before + static_cast<int64_t>(held.size()) + 2);
    }
    EXPECT_EQ(platform::AutomationObject::liveCount(), before);
}

}  // namespace
}  // namespace zembra::typelib

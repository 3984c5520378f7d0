// The four entry points as a program sees them that loads libzembra.so with dlopen and links
// nothing else of the library: every class through DllGetClassObject, DllCanUnloadNow while
// objects live, and the registration written, read back and removed.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orb/typelib/ZembraEntry.h"
#include "tests/support/TempDir.h"

namespace {

using GetClassObject = int32_t (*)(const ZembraGuid*, ZembraClassFactory**, ZembraErrorInfo*);
using CanUnloadNow = int32_t (*)();
using RegisterServer = int32_t (*)(const char*, ZembraErrorInfo*);

// The entry points return a signed int32_t, while these numbers have the top bit set and do not
// fit it as unsigned literals, so each is cast. 0x8004020A becomes -2147220982, which is what a
// returned status compares equal to.
constexpr int32_t kNoImplementNo = static_cast<int32_t>(0x8004020Au);
constexpr int32_t kBadParamNo = static_cast<int32_t>(0x80040201u);
// Base for the plain runtime errors. Its low 16 bits are clear, so OR-ing a small number in works
// like adding it: kLibrary | 94 is 0x8004005E and kLibrary | 75 is 0x8004004B.
constexpr int32_t kLibrary = static_cast<int32_t>(0x80040000u);

// The classes the library builds: every class of the library but the interfaces.
const std::set<std::string> kBuiltNow = {
    "cZembra",         "cOrbException",     "cOrbInvalidName",   "cOrbTypeCodeBadKind", "cOrbTypeCodeBounds",
    "cOrbStream",      "cOrblongdouble",    "cOrbSocket",        "cOrbImpl",            "cOrbObjRef",
    "cOrbRequest",     "cOrbAny",           "cCBIDLType",        "cCBStructMember",     "cCBUnionMember",
    "cCBValueMember",  "c_StringSeq",
    "c_WstringSeq",    "c_BooleanSeq",      "c_ByteSeq",         "c_CharSeq",           "c_IntegerSeq",
    "c_WcharSeq",      "c_LongSeq",         "c_SingleSeq",       "c_DoubleSeq",         "c_VariantSeq",
    "c_LongdoubleSeq", "c_AnySeq",          "cCBWStringValueSeq", "cCBStructMemberSeq", "cCBUnionMemberSeq",
    "cCBValueMemberSeq", "cCBStringValue",      "cOrbTypeCode",      "cCBWStringValue",     "c_ByteSeqVF",
    "c_BooleanSeqVF",  "c_LongSeqVF",       "cCBStringValueVF",  "cCBWStringValueVF",   "cCBWStringValueSeqVF",
};

// What the tests keep of one "class" line of the registration: words 1, 2 and 6, counted from 0.
struct Registered {
    std::string name;
    ZembraGuid clsid;
    std::string role;
};

// Accepts only the braced form of 38 characters and leaves g untouched when it returns false. A
// wrong hyphen or a non-hex digit stops sscanf early, so fewer than 11 conversions come back.
bool parseGuid(const std::string& text, ZembraGuid& g) {
    unsigned d[11];
    if (text.size() != 38 ||
        std::sscanf(text.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &d[0], &d[1], &d[2], &d[3], &d[4], &d[5],
                    &d[6], &d[7], &d[8], &d[9], &d[10]) != 11)
        return false;
    g.data1 = d[0];
    g.data2 = static_cast<uint16_t>(d[1]);
    g.data3 = static_cast<uint16_t>(d[2]);
    // The fourth group is scanned as two single bytes, so it lands in data4 in reading order
    // whatever the machine's byte order: "8234" gives data4[0] = 0x82 and data4[1] = 0x34.
    for (int i = 0; i < 8; ++i) g.data4[i] = static_cast<uint8_t>(d[3 + i]);
    return true;
}

// A file that cannot be opened gives an empty list, not an error, so callers check the size before
// they index.
std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Splits at whitespace and drops empty pieces, so a blank line gives an empty list and word
// positions do not depend on how many spaces separate the words.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// googletest builds a new fixture object for each test, so each one opens the library itself and
// works in a TempDir of its own.
class EntryPoints : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW makes an unresolved symbol fail here instead of at some later call. RTLD_LOCAL
        // keeps the library's symbols out of the global scope, so the tests reach it only through
        // dlsym.
        lib_ = dlopen(ZEMBRA_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib_, nullptr) << dlerror();
        getClassObject_ = reinterpret_cast<GetClassObject>(dlsym(lib_, "DllGetClassObject"));
        canUnloadNow_ = reinterpret_cast<CanUnloadNow>(dlsym(lib_, "DllCanUnloadNow"));
        register_ = reinterpret_cast<RegisterServer>(dlsym(lib_, "DllRegisterServer"));
        unregister_ = reinterpret_cast<RegisterServer>(dlsym(lib_, "DllUnregisterServer"));
        // A fatal failure in SetUp keeps the test body from running, so no test calls through a
        // null pointer.
        ASSERT_TRUE(getClassObject_ && canUnloadNow_ && register_ && unregister_);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when lib_ may still be null. Factories and
        // objects have their code in the library, so a test must be done with them before this
        // point.
        if (lib_) dlclose(lib_);
    }

    // The classes as the registration lists them.
    std::vector<Registered> registered() {
        // Registers into dir_ first and then reads the file back, so a call leaves the
        // registration files in the folder. The checks are EXPECT because ASSERT cannot be used in
        // a function that returns a value.
        ZembraErrorInfo err{};
        EXPECT_EQ(register_(dir_.path.c_str(), &err), ZEMBRA_OK) << err.Description;
        std::vector<Registered> classes;
        for (const std::string& line : linesOf(dir_.file("Zembra.registration"))) {
            const auto w = words(line);
            if (w.empty() || w[0] != "class") continue;
            Registered r;
            // The count is checked first so that a short line is printed in full. The at() calls
            // below then throw, and googletest reports that as a failure of the test.
            EXPECT_EQ(w.size(), 7u) << line;
            r.name = w.at(1);
            EXPECT_TRUE(parseGuid(w.at(2), r.clsid)) << line;
            r.role = w.at(6);
            classes.push_back(r);
        }
        return classes;
    }

    // The caller owns the one reference it gets and must give it back with Release, or
    // DllCanUnloadNow keeps answering 0.
    ZembraClassFactory* factoryOf(const ZembraGuid& clsid) {
        ZembraClassFactory* f = nullptr;
        ZembraErrorInfo err{};
        EXPECT_EQ(getClassObject_(&clsid, &f, &err), ZEMBRA_OK) << err.Description;
        return f;
    }

    void* lib_ = nullptr;
    GetClassObject getClassObject_ = nullptr;
    CanUnloadNow canUnloadNow_ = nullptr;
    RegisterServer register_ = nullptr;
    RegisterServer unregister_ = nullptr;
    zembra::testing::TempDir dir_;
};

TEST_F(EntryPoints, EveryClassThroughItsFactory) {
    const auto classes = registered();
    // 42 classes in kBuiltNow and 5 interfaces make 47.
    ASSERT_EQ(classes.size(), 47u);
    std::set<std::string> made;
    for (const Registered& r : classes) {
        SCOPED_TRACE(r.name);
        ZembraClassFactory* f = factoryOf(r.clsid);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::string(f->vtbl->ClassName(f)), r.name);
        // Starts as a non-null dummy so that the null check in the failure branch proves
        // CreateInstance cleared the out parameter itself.
        ZembraObject* o = reinterpret_cast<ZembraObject*>(1);
        ZembraErrorInfo err{};
        const int32_t status = f->vtbl->CreateInstance(f, &o, &err);
        if (status == ZEMBRA_OK) {
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(std::string(o->vtbl->ClassName(o)), r.name);
            EXPECT_NE(o->vtbl->Native(o), nullptr);
            // A new object comes with one reference, so the counts run 2, 1, 0. After the 0 the
            // object is gone and o must not be used again, which is why only r is read below.
            EXPECT_EQ(o->vtbl->AddRef(o), 2u);
            EXPECT_EQ(o->vtbl->Release(o), 1u);
            EXPECT_EQ(o->vtbl->Release(o), 0u);
            made.insert(r.name);
            EXPECT_NE(r.role, "interface");
        } else {
            EXPECT_EQ(o, nullptr);
            EXPECT_EQ(status, kNoImplementNo);
            EXPECT_EQ(err.Number, kNoImplementNo);
            EXPECT_EQ(std::string(err.Source), "ClassFactory.CreateInstance");
            // The role from the registration picks the expected ending, for example "cOrbObject is
            // just an interface".
            const std::string why = r.role == "interface" ? " is just an interface" : " is not implemented yet";
            EXPECT_EQ(std::string(err.Description),
                      "CORBA System Exception: [IDL:omg.org/CORBA/NO_IMPLEMENT:1.0] minor code [0][NO], " + r.name + why);
        }
        f->vtbl->Release(f);
    }
    // Compared in both directions: a class that stopped being creatable fails the first loop, and
    // a newly creatable one fails the second until kBuiltNow lists it.
    for (const std::string& name : kBuiltNow) EXPECT_TRUE(made.contains(name)) << name << " was not made";
    for (const std::string& name : made) EXPECT_TRUE(kBuiltNow.contains(name)) << name << " is made now: list it";
    EXPECT_EQ(canUnloadNow_(), 1) << "every object and factory was released";
}

TEST_F(EntryPoints, TheInterfaceClassesAreRefused) {
    std::set<std::string> refused;
    for (const Registered& r : registered()) {
        if (r.role != "interface") continue;
        ZembraClassFactory* f = factoryOf(r.clsid);
        ZembraObject* o = nullptr;
        ZembraErrorInfo err{};
        EXPECT_EQ(f->vtbl->CreateInstance(f, &o, &err), kNoImplementNo) << r.name;
        // The leading ", " ties the match to the whole class name, so a longer name that merely
        // ends the same way would not pass.
        EXPECT_TRUE(std::string(err.Description).ends_with(", " + r.name + " is just an interface")) << err.Description;
        f->vtbl->Release(f);
        refused.insert(r.name);
    }
    EXPECT_EQ(refused, (std::set<std::string>{"cOrbSkeleton", "cOrbObject", "cOrbValueBase", "cOrbAbstractBase",
                                              "cOrbValueFactory"}));
}

TEST_F(EntryPoints, AnUnknownClassOrAMissingArgumentIsRefused) {
    ZembraGuid unknown{0x12345678, 0x1234, 0x8234, {0x82, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}};
    // Non-null on purpose, so that the null check after the call shows the refusal wrote to f.
    ZembraClassFactory* f = reinterpret_cast<ZembraClassFactory*>(1);
    ZembraErrorInfo err{};
    EXPECT_EQ(getClassObject_(&unknown, &f, &err), kBadParamNo);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(std::string(err.Description),
              "CORBA System Exception: [IDL:omg.org/CORBA/BAD_PARAM:1.0] minor code [0][NO], "
              "Zembra has no class {12345678-1234-8234-8234-56789ABCDEF0}");
    EXPECT_EQ(std::string(err.Source), "DllGetClassObject");
    // The error record is optional: with a null one the status alone still tells what happened.
    // Each null argument below gives the same number, 0x8004005E.
    EXPECT_EQ(getClassObject_(nullptr, &f, nullptr), kLibrary | 94);
    EXPECT_EQ(getClassObject_(&unknown, nullptr, nullptr), kLibrary | 94);
    EXPECT_EQ(register_(nullptr, nullptr), kLibrary | 94);
    EXPECT_EQ(unregister_(nullptr, nullptr), kLibrary | 94);
    const auto classes = registered();
    ZembraClassFactory* g = factoryOf(classes.at(0).clsid);
    EXPECT_EQ(g->vtbl->CreateInstance(g, nullptr, nullptr), kLibrary | 94);
    g->vtbl->Release(g);
}

TEST_F(EntryPoints, CanUnloadOnlyWhileNothingOfTheLibraryIsHeld) {
    EXPECT_EQ(canUnloadNow_(), 1) << "before anything";
    // registered() asks for no factory and creates no object, so the answer must still be 1
    // afterwards.
    const auto classes = registered();
    EXPECT_EQ(canUnloadNow_(), 1) << "registering holds nothing";
    const auto stream = std::find_if(classes.begin(), classes.end(), [](auto& r) { return r.name == "cOrbStream"; });
    ASSERT_NE(stream, classes.end());

    ZembraClassFactory* f = factoryOf(stream->clsid);
    EXPECT_EQ(canUnloadNow_(), 0) << "a factory is held";
    ZembraObject* a = nullptr;
    ZembraObject* b = nullptr;
    ASSERT_EQ(f->vtbl->CreateInstance(f, &a, nullptr), ZEMBRA_OK);
    ASSERT_EQ(f->vtbl->CreateInstance(f, &b, nullptr), ZEMBRA_OK);
    // The factory goes first, so the 0 answers that follow can only come from the objects, which
    // outlive the factory that made them.
    f->vtbl->Release(f);
    EXPECT_EQ(canUnloadNow_(), 0) << "two objects live";
    a->vtbl->Release(a);
    EXPECT_EQ(canUnloadNow_(), 0) << "one object lives";
    b->vtbl->Release(b);
    EXPECT_EQ(canUnloadNow_(), 1) << "after the last object";

    // The lock is taken through one factory and undone through another. It therefore belongs to
    // the library and not to the factory, and it survives the release of the factory that set it.
    f = factoryOf(stream->clsid);
    EXPECT_EQ(f->vtbl->LockServer(f, 1), ZEMBRA_OK);
    f->vtbl->Release(f);
    EXPECT_EQ(canUnloadNow_(), 0) << "locked";
    f = factoryOf(stream->clsid);
    EXPECT_EQ(f->vtbl->LockServer(f, 0), ZEMBRA_OK);
    f->vtbl->Release(f);
    EXPECT_EQ(canUnloadNow_(), 1) << "unlocked";

    // Every class made and released leaves nothing behind.
    for (const Registered& r : classes) {
        ZembraClassFactory* g = factoryOf(r.clsid);
        ZembraObject* o = nullptr;
        // Only a successful call hands out an object to release. For the refused classes this
        // shows that the failure path holds nothing either.
        if (g->vtbl->CreateInstance(g, &o, nullptr) == ZEMBRA_OK) o->vtbl->Release(o);
        g->vtbl->Release(g);
        EXPECT_EQ(canUnloadNow_(), 1) << r.name;
    }
}

TEST_F(EntryPoints, RegistrationIsWrittenReadBackAndRemovedTwiceInARow) {
    const std::string registration = dir_.file("Zembra.registration");
    const std::string typelib = dir_.file("Zembra.typelib");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ZembraErrorInfo err{};
        ASSERT_EQ(register_(dir_.path.c_str(), &err), ZEMBRA_OK) << err.Description;
        // The second call passes the folder with a trailing slash and must overwrite the files of
        // the first.
        ASSERT_EQ(register_((dir_.path.string() + "/").c_str(), &err), ZEMBRA_OK) << "again, replacing";

        const auto reg = linesOf(registration);
        ASSERT_GE(reg.size(), 3u);
        EXPECT_EQ(reg[0], "zembra-registration 1");
        // canonical resolves links and relative parts, so two spellings of one path compare equal.
        // It throws when the file does not exist.
        EXPECT_EQ(std::filesystem::canonical(reg[1].substr(std::string("server ").size())),
                  std::filesystem::canonical(ZEMBRA_SHARED_LIBRARY));
        const auto lib = words(reg[2]);
        ASSERT_EQ(lib.size(), 5u);
        EXPECT_EQ(lib[0], "library");
        EXPECT_EQ(lib[1], "Zembra");
        EXPECT_EQ(lib[4], "Zembra.typelib");

        // Each registered class, with its identifiers, is the one the description holds.
        const auto desc = linesOf(typelib);
        ASSERT_FALSE(desc.empty());
        EXPECT_EQ(desc[0], "zembra-typelib 1");
        EXPECT_EQ(desc.at(1), "library Zembra 1.0 " + lib[3]);
        std::set<std::string> described(desc.begin(), desc.end());
        size_t classes = 0;
        for (size_t i = 3; i < reg.size(); ++i) {
            const auto w = words(reg[i]);
            ASSERT_EQ(w.size(), 7u) << reg[i];
            EXPECT_EQ(w[3], "Zembra." + w[1]);
            EXPECT_EQ(w[4], "_" + w[1]);
            EXPECT_TRUE(described.contains("class " + w[1] + " " + w[2] + " " + w[6])) << reg[i];
            EXPECT_TRUE(described.contains("interface " + w[4] + " " + w[5])) << reg[i];
            ++classes;
        }
        EXPECT_EQ(classes, 47u);
        EXPECT_TRUE(described.contains("  method getNextUniqueID() int32"));
        // The first class line has to be that of cZembra, since its identifier is taken from
        // there.
        EXPECT_TRUE(described.contains("class cZembra " + words(reg.at(3)).at(2) + " appobject"));

        ASSERT_EQ(unregister_(dir_.path.c_str(), &err), ZEMBRA_OK) << err.Description;
        EXPECT_FALSE(std::filesystem::exists(registration));
        EXPECT_FALSE(std::filesystem::exists(typelib));
        // Removing what is no longer there counts as success, so unregistering can be repeated.
        EXPECT_EQ(unregister_(dir_.path.c_str(), &err), ZEMBRA_OK) << "nothing left to remove";
        EXPECT_TRUE(std::filesystem::is_empty(dir_.path)) << "nothing else was written";
    }
}

TEST_F(EntryPoints, AFileTheLibraryDidNotWriteIsLeftAlone) {
    const std::string typelib = dir_.file("Zembra.typelib");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the library looks at the file.
    std::ofstream(typelib) << "somebody else's\n";
    ZembraErrorInfo err{};
    // Both calls are refused with 0x8004004B. The checks below show that the foreign file keeps
    // its content and that the refused registration leaves no half of itself behind.
    EXPECT_EQ(register_(dir_.path.c_str(), &err), kLibrary | 75);
    EXPECT_EQ(std::string(err.Source), "DllRegisterServer");
    EXPECT_EQ(unregister_(dir_.path.c_str(), &err), kLibrary | 75);
    EXPECT_EQ(std::string(err.Source), "DllUnregisterServer");
    EXPECT_EQ(linesOf(typelib), std::vector<std::string>{"somebody else's"});
    EXPECT_FALSE(std::filesystem::exists(dir_.file("Zembra.registration")));
}

TEST_F(EntryPoints, AFolderThatIsNotThereIsRefused) {
    ZembraErrorInfo err{};
    EXPECT_EQ(register_(dir_.file("missing").c_str(), &err), kLibrary | 76);
    // An empty path has a number of its own, 52, distinct from the 76 for a folder that does not
    // exist.
    EXPECT_EQ(register_("", &err), kLibrary | 52);
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path));
}

}  // namespace

// The description of the library Zembra: its classes and roles, member signatures as the text
// form writes them, the members kept out, the identifiers, and the text form read back.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orb/typelib/TypeLibrary.h"
#include "orb/typelib/TypeLibraryText.h"

namespace zembra::typelib {
namespace {

using C = ClassId;

// Looks for name and kind together, because the getter and the setter of a property are separate
// members that may share a name. The result points into the description itself and is null when
// the class or the member is not found.
const Member* findMember(std::string_view cls, std::string_view name, Kind kind) {
    const ClassDesc* c = findClass(cls);
    if (!c) return nullptr;
    for (const Member& m : c->members)
        if (m.name == name && m.kind == kind) return &m;
    return nullptr;
}

// Matches the name under whatever kind, which is what a check for absence needs. The class must
// exist, as the result of findClass is used directly.
bool hasMember(std::string_view cls, std::string_view name) {
    const ClassDesc* c = findClass(cls);
    for (const Member& m : c->members)
        if (m.name == name) return true;
    return false;
}

TEST(Library, HoldsEveryPublicClassOnceWithItsRole) {
    const LibraryDesc& lib = library();
    EXPECT_EQ(lib.name, "Zembra");
    ASSERT_EQ(lib.classes.size(), 47u);
    std::set<std::string_view> names;
    std::vector<std::string_view> interfaces, applications;
    for (size_t i = 0; i < lib.classes.size(); ++i) {
        const ClassDesc& c = lib.classes[i];
        // A class's id is also its position in the list. The text form test relies on this when it
        // computes block numbers from ids.
        EXPECT_EQ(static_cast<size_t>(c.id), i);
        // insert reports false in second for a name already seen, so a duplicate is caught at the
        // class that repeats it.
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        // Compares addresses: the lookup has to return the very entry of the list, not an equal
        // copy.
        EXPECT_EQ(findClass(c.name), &c);
        if (c.role == Role::Interface) interfaces.push_back(c.name);
        if (c.role == Role::Application) applications.push_back(c.name);
    }
    // Both lists were filled in id order and are compared as vectors, so the order of the names
    // counts as well as which names they are.
    EXPECT_EQ(applications, std::vector<std::string_view>{"cZembra"});
    EXPECT_EQ(interfaces, (std::vector<std::string_view>{"cOrbSkeleton", "cOrbObject", "cOrbValueBase",
                                                         "cOrbAbstractBase", "cOrbValueFactory"}));
    EXPECT_EQ(classDesc(C::cOrbException).role, Role::Creatable);
    // Lookup by name ignores case, so "CORBANY" finds cOrbAny. The underscore form refused below
    // is the name of a class's interface in the text form and does not name a class.
    EXPECT_EQ(findClass("CORBANY"), &classDesc(C::cOrbAny));
    EXPECT_EQ(findClass("mZembra"), nullptr);
    EXPECT_EQ(findClass("mCBIDLType"), nullptr);
    EXPECT_EQ(findClass("_cOrbAny"), nullptr);
}

// The counts the design gives in words.
TEST(Library, MemberCountsTheDesignStates) {
    // Counts members whose name starts with prefix, case-sensitively and over all kinds. A
    // property with both a getter and a setter would count twice.
    auto count = [](std::string_view cls, std::string_view prefix) {
        int n = 0;
        for (const Member& m : findClass(cls)->members) n += m.name.starts_with(prefix) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count("cZembra", "ITF_E_"), 36);
    // The prefix also catches raiseUserEx, so there are 37 hits and one is taken off.
    EXPECT_EQ(count("cZembra", "raise") - 1, 36);  // and raiseUserEx
    EXPECT_EQ(count("cZembra", "TC"), 24);
    EXPECT_EQ(findClass("cOrbTypeCode")->members.size(), 32u);
    EXPECT_EQ(count("cOrbAny", "insert"), 20);
    // "get" finds getType and getOrigType too, which do not read a value out of the any. With
    // isString added the raw sum is 23, and less those two it is 21.
    EXPECT_EQ(count("cOrbAny", "get") + count("cOrbAny", "isString") - 2, 21);  // less getType, getOrigType
    for (const ClassDesc& c : library().classes) {
        // Only names that end in "Seq" are meant here. c_ByteSeqVF, for one, ends in "VF" and
        // falls under the next check, which wants no members at all.
        if (c.name.ends_with("Seq")) {
            EXPECT_EQ(c.members.size(), 11u) << c.name;
        }
        if (c.name.ends_with("VF")) {
            EXPECT_TRUE(c.members.empty()) << c.name;
        }
    }
}

// One expected line of the text form. Class, kind and name pick the member, and text is what
// memberText must return for it, character by character.
struct Signature {
    const char* cls;
    Kind kind;
    const char* name;
    const char* text;
};

// googletest finds this overload through the namespace of Signature and uses it to print the
// parameter, so a failure shows "cZembra.init" instead of raw bytes.
void PrintTo(const Signature& s, std::ostream* os) { *os << s.cls << "." << s.name; }

class Signatures : public ::testing::TestWithParam<Signature> {};

TEST_P(Signatures, AreWrittenAsTheDesignGivesThem) {
    const Signature& s = GetParam();
    const Member* m = findMember(s.cls, s.name, s.kind);
    // Fatal, because m is dereferenced right after. The message names the member, which tells a
    // missing member from one written differently.
    ASSERT_NE(m, nullptr) << s.cls << "." << s.name;
    EXPECT_EQ(memberText(*m), s.text);
}

// The samples cover the shapes a line can take. A parameter is written as "byref", "optional",
// name, type and default, in that order and with the unused parts left out, as in "byref optional
// PostDescr string = """. Strings are quoted, arrays carry "[]", and a member without a result
// says "void". To cover a new shape, add a Signature here.
INSTANTIATE_TEST_SUITE_P(
    Members, Signatures,
    ::testing::Values(
        Signature{"cZembra", Kind::Method, "init",
                  R"(method init(optional ORBId string = "", optional OAHost string = "", optional OAPort string = "0", )"
                  R"(optional OAVersion int16 = 258, optional ORBDefaultInitRef string = "", optional ORBInitRef string = "", )"
                  R"(optional LogFile string = "", optional LogLevel int16 = 4, optional VisiWorkaround bool = False) cOrbImpl)"},
        Signature{"cZembra", Kind::Method, "ErrReraise",
                  R"(method ErrReraise(ErrObj ErrObject, byref SourcePrefix string, byref optional PostDescr string = "") void)"},
        Signature{"cZembra", Kind::Method, "ErrLoad", "method ErrLoad() ErrObject"},
        Signature{"cZembra", Kind::Method, "logErr",
                  "method logErr(byref sLogFile string, byref ErrObj ErrObject, byref SourcePrefix string) void"},
        Signature{"cZembra", Kind::PropertyGet, "ITF_E_BAD_QOS_NO", "get ITF_E_BAD_QOS_NO() int32"},
        Signature{"cZembra", Kind::Method, "raiseBADPARAM",
                  R"(method raiseBADPARAM(minor int32, completed int32, byref optional PostDescr string = "") void)"},
        Signature{"cZembra", Kind::Method, "TCEventBase", "method TCEventBase() variant"},
        Signature{"cOrbException", Kind::Method, "addInfos",
                  R"(method addInfos(byref optional SourcePrefix string = "", byref optional PostDescr string = "") void)"},
        Signature{"cOrbInvalidName", Kind::Method, "thisOrbException", "method thisOrbException() cOrbException"},
        Signature{"cOrbStream", Kind::Method, "initStream",
                  "method initStream(Orb cOrbImpl, GIOPVersion int16, optional lSize int32 = 1024, "
                  "optional TCS_C int32 = 0, optional TCS_W int32 = 0) void"},
        Signature{"cOrbStream", Kind::Method, "readOctets", "method readOctets(byref seqArr octet[], seqLen int32) void"},
        Signature{"cOrbStream", Kind::Method, "sendToIOR", "method sendToIOR(byref sIOR string) void"},
        Signature{"cOrbStream", Kind::PropertyGet, "littleEndian", "get littleEndian() bool"},
        Signature{"cOrbStream", Kind::Method, "readString", "method readString(optional maxLen int32 = 0) string"},
        Signature{"cOrbStream", Kind::Method, "writeWString", "method writeWString(byref wVal string) variant"},
        Signature{"cOrbStream", Kind::Method, "readAbstract",
                  "method readAbstract(oValueBase cOrbValueBase) cOrbAbstractBase"},
        Signature{"cOrblongdouble", Kind::Method, "setBytes", "method setBytes(byref bytes octet[]) void"},
        Signature{"cOrbSocket", Kind::Method, "openSocket",
                  R"(method openSocket(byref HostPort string, optional DefaultPort string = "") void)"},
        Signature{"cOrbImpl", Kind::Method, "ConnGet",
                  "method ConnGet(byref SameProcess bool, ConnId int32, byref AutoOpen bool) cOrbSocket"},
        Signature{"cOrbImpl", Kind::Method, "init",
                  "method init(ORBId string, OAHost string, OAPort string, OAVersion int16, ORBDefaultInitRef string, "
                  "ORBInitRef string, LogFile string, LogLevel int16, VisiWorkaround bool) void"},
        Signature{"cOrbImpl", Kind::Method, "createUnionTc",
                  "method createUnionTc(id string, name string, discriminator_type cOrbTypeCode, "
                  "members cCBUnionMemberSeq) cOrbTypeCode"},
        Signature{"cOrbImpl", Kind::Method, "connect",
                  R"(method connect(newImpl cOrbSkeleton, optional sKey string = "") void)"},
        Signature{"cOrbImpl", Kind::Method, "performWork", "method performWork(optional lWaitTime int32 = 0) void"},
        Signature{"cOrbImpl", Kind::PropertyLet, "OnewayRebind", "let OnewayRebind(value bool) void"},
        Signature{"cOrbImpl", Kind::PropertyGet, "VisiWorkaround", "get VisiWorkaround() bool"},
        Signature{"cOrbImpl", Kind::Method, "registerValueFactory",
                  "method registerValueFactory(byref RepositoryId string, ValueFactory cOrbValueFactory) "
                  "cOrbValueFactory"},
        Signature{"cOrbObjRef", Kind::Method, "initByIOR",
                  "method initByIOR(Orb cOrbImpl, oIn cOrbStream, optional bProfileOnly bool = False) bool"},
        Signature{"cOrbObjRef", Kind::PropertyGet, "ObjRefFw", "get ObjRefFw() cOrbObjRef"},
        Signature{"cOrbObjRef", Kind::Method, "Request", "method Request(byref Operation string, OneWay bool) cOrbRequest"},
        Signature{"cOrbRequest", Kind::PropertySet, "NextRequest", "set NextRequest(byref value cOrbRequest) void"},
        Signature{"cOrbRequest", Kind::PropertyGet, "ResponseFlags", "get ResponseFlags() octet"},
        Signature{"cOrbRequest", Kind::Method, "getResType", "method getResType() int16"},
        Signature{"cOrbRequest", Kind::Method, "delete", "method delete() void"},
        Signature{"cOrbSkeleton", Kind::PropertyGet, "TypeId", "get TypeId(Item int16) string"},
        Signature{"cOrbSkeleton", Kind::PropertySet, "ObjRef", "set ObjRef(byref value cOrbObjRef) void"},
        Signature{"cOrbSkeleton", Kind::Method, "execute",
                  "method execute(sOperation string, oIn cOrbStream, oOut cOrbStream) int32"},
        Signature{"cOrbObject", Kind::Method, "setObjRef", "method setObjRef(ObjRef cOrbObjRef, Check bool) bool"},
        Signature{"cOrbTypeCode", Kind::Method, "setRecTc2ValueTc",
                  "method setRecTc2ValueTc(name string, type_modifier int16, concrete_base cOrbTypeCode, "
                  "members cCBValueMemberSeq) void"},
        Signature{"cOrbTypeCode", Kind::Method, "getOrigType", "method getOrigType(optional LoopCnt int32 = 0) cOrbTypeCode"},
        Signature{"cOrbTypeCode", Kind::Method, "memberLabel", "method memberLabel(index int32) cOrbAny"},
        Signature{"cOrbAny", Kind::Method, "insertLonglong", "method insertLonglong(val variant) void"},
        Signature{"cOrbAny", Kind::Method, "getAbstract", "method getAbstract() cOrbAbstractBase"},
        Signature{"cOrbAny", Kind::Method, "isString", "method isString() bool"},
        Signature{"cCBIDLType", Kind::PropertyGet, "typeProp", "get typeProp() cOrbTypeCode"},
        Signature{"cCBUnionMember", Kind::PropertySet, "label", "set label(byref value cOrbAny) void"},
        Signature{"cCBValueMember", Kind::PropertyLet, "access", "let access(value int16) void"},
        Signature{"c_StringSeq", Kind::PropertyLet, "Item", "let Item(index int32, value string) void"},
        Signature{"c_ByteSeq", Kind::Method, "getItems", "method getItems(byref Arr octet[]) int32"},
        Signature{"c_LongdoubleSeq", Kind::PropertySet, "Item", "set Item(index int32, value cOrblongdouble) void"},
        Signature{"cCBWStringValueSeq", Kind::PropertyGet, "Item", "get Item(index int32) cCBWStringValue"},
        Signature{"cCBStructMemberSeq", Kind::PropertySet, "Item",
                  "set Item(index int32, byref value cCBStructMember) void"},
        Signature{"c_VariantSeq", Kind::Method, "setItems", "method setItems(byref Arr variant[], newLen int32) void"},
        Signature{"c_AnySeq", Kind::Method, "initByRead", "method initByRead(oIn cOrbStream, maxLen int32) void"},
        Signature{"cCBStringValue", Kind::PropertyLet, "Value", "let Value(value string) void"},
        Signature{"cOrbValueBase", Kind::Method, "getIds", "method getIds(Item int16) string"},
        Signature{"cOrbValueFactory", Kind::Method, "newUninitValue", "method newUninitValue() cOrbValueBase"}),
    [](const auto& info) {
        // Test names must be unique and may hold only letters, digits and underscores. The class
        // keeps the two init methods apart, as in cZembra_method_init and cOrbImpl_method_init,
        // and the kind would separate a getter from a setter of the same name.
        return std::string(info.param.cls) + "_" + std::string(kindName(info.param.kind)) + "_" + info.param.name;
    });

// What the library's classes keep for themselves.
TEST(Library, LeavesOutTheMembersKeptForTheLibrary) {
    // The list goes by class, because a name kept out of one may be public in another: initByRead
    // is absent from cOrbTypeCode but is a member of c_AnySeq, and getIds is absent from c_ByteSeq
    // but is a member of cOrbValueBase.
    const std::vector<std::pair<const char*, std::vector<const char*>>> keptOut = {
        {"cOrbTypeCode",
         {"init2PrimitiveTc", "init2stringTc", "init2WstringTC", "init2FixedTc", "init2SequenceTc", "init2ArrayTc",
          "init2RecursiveTc", "isKindOrRecTc", "checkId", "checkName", "checkType", "getChId", "initByRead",
          "isComplex", "writeMe"}},
        {"cOrbImpl",
         {"isDown", "readReqObjKey", "replyLocateRequest", "ConnIncCnt", "ConnGIOPVersion", "ConnIsOpen",
          "ConnSendCloseAndClose", "ConnSendMessageError", "ConnSendCloseConnection", "ConnRecvMsg", "ConnReqFind",
          "writeLocateReplyHeader", "urlIor", "findInitRef", "str2NmCtxRef"}},
        {"cOrbObjRef", {"initByURL", "TCSC", "TCSW", "selectNextProfile", "bindProfile", "writeReqstHeadFw"}},
        {"cOrbRequest", {"addReqstFragment", "readReqstHead", "writeReplyHeader"}},
        {"cOrbStream", {"writeValRepId", "readChunkStart"}},
        {"cOrbSocket", {"inet_p2n", "inet_a2n"}},
        {"cCBIDLType", {"thisOrbAbstractBase", "thisOrbObject", "isObjRef", "getId"}},
        {"cCBStringValue", {"thisOrbValueBase", "UniqueId"}},
        {"c_ByteSeq", {"thisOrbValueBase", "UniqueId", "getIds"}},
        {"c_ByteSeqVF", {"thisOrbValueFactory", "newUninitValue"}},
    };
    // Uses hasMember, so a listed name must be absent as a method and as each kind of property.
    for (const auto& [cls, members] : keptOut)
        for (const char* m : members) EXPECT_FALSE(hasMember(cls, m)) << cls << "." << m;
}

TEST(Library, ClassesNameTheInterfacesTheyImplement) {
    // Copies the list into a vector, which googletest can compare with the expected one and print
    // when they differ.
    auto implements = [](C id) {
        std::vector<C> v(classDesc(id).implements.begin(), classDesc(id).implements.end());
        return v;
    };
    // The order of the interfaces is part of the description: these two classes implement the same
    // pair in opposite order.
    EXPECT_EQ(implements(C::cOrbObjRef), (std::vector<C>{C::cOrbObject, C::cOrbAbstractBase}));
    EXPECT_EQ(implements(C::cCBIDLType), (std::vector<C>{C::cOrbAbstractBase, C::cOrbObject}));
    for (C id : {C::cOrbInvalidName, C::cOrbTypeCodeBadKind, C::cOrbTypeCodeBounds})
        EXPECT_EQ(implements(id), std::vector<C>{C::cOrbException});
    // Being a sequence does not decide this. c_ByteSeq and c_LongSeq are value types and implement
    // cOrbValueBase, while c_StringSeq and c_CharSeq in the next loop implement nothing.
    for (C id : {C::c_BooleanSeq, C::c_ByteSeq, C::c_LongSeq, C::c_AnySeq, C::cCBWStringValueSeq, C::cCBStringValue,
                 C::cCBWStringValue})
        EXPECT_EQ(implements(id), std::vector<C>{C::cOrbValueBase}) << classDesc(id).name;
    for (C id : {C::c_StringSeq, C::c_CharSeq, C::cCBStructMemberSeq, C::cOrbImpl, C::cZembra})
        EXPECT_TRUE(implements(id).empty()) << classDesc(id).name;
    // Goes by the name ending instead of a fixed list, so a value factory added later is checked
    // without a change here.
    for (const ClassDesc& c : library().classes)
        if (c.name.ends_with("VF")) {
            EXPECT_EQ(implements(c.id), std::vector<C>{C::cOrbValueFactory}) << c.name;
        }
}

// --- Identifiers ---

TEST(Identifiers, AreDistinctVersion8AndRoundTripAsText) {
    // Shared by all calls of check, so the identifiers must differ across library, classes and
    // interfaces together: 1 + 2 * 47 = 95 of them.
    std::set<std::string> seen;
    auto check = [&](const Guid& g) {
        // The top four bits of data3 hold the version and the top two bits of data4[0] the
        // variant. For {0B6FA0FE-6E39-8464-8A13-A4C68978BC61} that is 0x8464 >> 12 = 8 and 0x8A >>
        // 6 = 2.
        EXPECT_EQ(g.data3 >> 12, 8) << guidText(g);
        EXPECT_EQ(g.data4[0] >> 6, 2) << guidText(g);
        EXPECT_TRUE(seen.insert(guidText(g)).second) << guidText(g);
        // parseGuid returns an optional here, and an empty one never equals g, so a failed parse
        // fails this check too.
        EXPECT_EQ(parseGuid(guidText(g)), g);
    };
    check(libraryGuid());
    for (const ClassDesc& c : library().classes) {
        check(classGuid(c.id));
        check(interfaceGuid(c.id));
        // Only the class identifier leads to the class. The identifier of its interface must not,
        // although both are derived for the same id.
        EXPECT_EQ(findClassByGuid(classGuid(c.id)), &c);
        EXPECT_EQ(findClassByGuid(interfaceGuid(c.id)), nullptr);
    }
    // Lower-case digits are read as well, and both spellings give the same identifier.
    EXPECT_EQ(parseGuid("{0a1b2c3d-4e5f-8a7b-8c9d-0e1f2a3b4c5d}"), parseGuid("{0A1B2C3D-4E5F-8A7B-8C9D-0E1F2A3B4C5D}"));
    // Each text breaks one rule: nothing at all, braces without content, no braces, a "G" as the
    // last digit, a "0" where a hyphen belongs, and one digit too many. The fourth and fifth have
    // the right length, so a check of the length alone would not refuse them.
    for (const char* bad : {"", "{}", "0A1B2C3D-4E5F-8A7B-8C9D-0E1F2A3B4C5D", "{0A1B2C3D-4E5F-8A7B-8C9D-0E1F2A3B4C5G}",
                            "{0A1B2C3D04E5F-8A7B-8C9D-0E1F2A3B4C5D}", "{0A1B2C3D-4E5F-8A7B-8C9D-0E1F2A3B4C5D0}"})
        EXPECT_EQ(parseGuid(bad), std::nullopt) << bad;
}

// The same in every build: these values are what registrations out there hold.
TEST(Identifiers, AreStableAcrossBuilds) {
    // The test above would still pass if all identifiers changed together, so four are pinned by
    // value: the library, two classes and one interface. When one of these fails, the derivation
    // or its input has changed, and clients that hold the old identifier would no longer find the
    // class.
    EXPECT_EQ(guidText(libraryGuid()), "{E81661AF-76CD-88A0-BA4C-5C9C7C083777}");
    EXPECT_EQ(guidText(classGuid(C::cZembra)), "{0B6FA0FE-6E39-8464-8A13-A4C68978BC61}");
    EXPECT_EQ(guidText(interfaceGuid(C::cOrbStream)), "{42CBA883-5E54-80CD-8310-2A434DA584F2}");
    EXPECT_EQ(guidText(classGuid(C::cCBWStringValueSeqVF)), "{BF8E2344-67D1-8EF2-A10E-C6C821A65F89}");
}

// --- The text form, read back ---

struct Block {
    // The unindented line that opens the block, such as "interface _cOrbAny" followed by its
    // identifier.
    std::string head;
    // The indented lines below the head, without their two leading spaces.
    std::vector<std::string> lines;
};

// Keeps empty pieces, unlike a split at whitespace: an empty s gives one empty string, not an
// empty list. sep must not be empty, since the search would then find the same place again and
// never advance.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + sep.size())
        out.push_back(s.substr(from, at - from));
    out.push_back(s.substr(from));
    return out;
}

TEST(TextForm, ReadsBackAsTheDescription) {
    std::istringstream in(typeLibraryText());
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "zembra-typelib 1");
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "library Zembra 1.0 " + guidText(libraryGuid()));
    std::vector<Block> blocks;
    while (std::getline(in, line)) {
        // Closes a block and carries nothing to compare. The next unindented line opens the next
        // block by itself.
        if (line == "end") continue;
        if (line.starts_with("  ")) {
            // An indented line before the first head would have no block to go to, and back() on
            // an empty vector is undefined.
            ASSERT_FALSE(blocks.empty());
            blocks.back().lines.push_back(line.substr(2));
        } else {
            blocks.push_back({line, {}});
        }
    }
    // Each class is written as two blocks, first its interface and then the class, so 47 classes
    // give 94.
    ASSERT_EQ(blocks.size(), 2 * library().classes.size());
    for (const ClassDesc& c : library().classes) {
        // With the id equal to the position, the class with id 3 has its interface in block 6 and
        // its class in block 7.
        const Block& itf = blocks[2 * static_cast<size_t>(c.id)];
        const Block& cls = blocks[2 * static_cast<size_t>(c.id) + 1];
        EXPECT_EQ(itf.head, "interface _" + std::string(c.name) + " " + guidText(interfaceGuid(c.id)));
        // Fatal, since the loop below indexes itf.lines by the position of the member in the
        // description. That also fixes the order in which members are written.
        ASSERT_EQ(itf.lines.size(), c.members.size()) << c.name;
        for (size_t i = 0; i < c.members.size(); ++i) {
            const Member& m = c.members[i];
            // kind name(params) result: each parameter "[byref ][optional ]name type[ = default]".
            const std::string& text = itf.lines[i];
            // The first "(" ends the name and the last ")" ends the parameters. Searching from the
            // back means that a ")" inside a default value would not cut the list short.
            const size_t open = text.find('('), close = text.rfind(')');
            ASSERT_TRUE(open != std::string::npos && close != std::string::npos && close > open) << text;
            EXPECT_EQ(text.substr(0, open), std::string(kindName(m.kind)) + " " + std::string(m.name));
            // Skips the ")" and the space after it. In "get littleEndian() bool" the ")" is at 17,
            // so the result type starts at 19.
            EXPECT_EQ(text.substr(close + 2), typeName(m.result));
            const std::string inner = text.substr(open + 1, close - open - 1);
            // split would turn an empty list into one empty parameter, so a member without
            // parameters is handled apart.
            const auto params = inner.empty() ? std::vector<std::string>{} : split(inner, ", ");
            ASSERT_EQ(params.size(), m.params.size()) << text;
            for (size_t k = 0; k < params.size(); ++k) {
                // Works as long as no default value contains a space, because the pieces are
                // counted below.
                std::vector<std::string> words = split(params[k], " ");
                const Param& p = m.params[k];
                size_t w = 0;
                // Checks both directions: the word must be there when the description says so and
                // must not be there otherwise. w then moves on by the description's flag, so it
                // points at the next expected word.
                EXPECT_EQ(words.at(w) == "byref", p.byRef) << text;
                w += p.byRef ? 1 : 0;
                EXPECT_EQ(words.at(w) == "optional", p.optional) << text;
                w += p.optional ? 1 : 0;
                EXPECT_EQ(words.at(w++), p.name) << text;
                EXPECT_EQ(words.at(w++), typeName(p.type)) << text;
                // An optional parameter has two more words, "=" and the default. "optional lSize
                // int32 = 1024" has w at 3 after the type and 5 words in all. The default's value
                // is not compared here; the Signatures tests do that for their samples.
                EXPECT_EQ(words.size(), w + (p.optional ? 2 : 0)) << text;
            }
        }
        // Maps each role to its word in the text. The same words appear as the last column of a
        // class line in the registration.
        const char* role = c.role == Role::Interface ? "interface" : c.role == Role::Application ? "appobject"
                                                                                                : "creatable";
        EXPECT_EQ(cls.head, "class " + std::string(c.name) + " " + guidText(classGuid(c.id)) + " " + role);
        // One line for the class's own interface, marked "default", and one for each interface it
        // implements. cOrbObjRef, with two of them, has three lines.
        ASSERT_EQ(cls.lines.size(), 1 + c.implements.size());
        EXPECT_EQ(cls.lines[0], "default _" + std::string(c.name));
        // The "implements" lines follow the order of the description's list and name the
        // interfaces in their underscore form, as the interface heads do.
        for (size_t k = 0; k < c.implements.size(); ++k)
            EXPECT_EQ(cls.lines[1 + k], "implements _" + std::string(classDesc(c.implements[k]).name));
    }
}

}  // namespace
}  // namespace zembra::typelib

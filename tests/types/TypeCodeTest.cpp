// The TypeCode object: validation of ids, names and member types, the set-up of each kind, the
// completion of placeholders (unions with their labels and default member), the accessors' kind
// and index rules, alias resolution, comparison and destroy.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orb/types/TCKind.h"
#include "tests/types/TypeCodeSamples.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

const std::string kObjectId = "IDL:omg.org/CORBA/Object:1.0";
const std::string kValueBaseId = "IDL:omg.org/CORBA/ValueBase:1.0";

class TypeCodeTest : public ::testing::Test {
protected:
    // Tests here raise BadKind and Bounds on purpose. The pending user exception is held by
    // mZembra and not by the fixture, so it is taken here to keep one test from leaving it to the
    // next.
    void TearDown() override { mZembra::takeUserException(); }

    // Many checks compare pointers with EXPECT_EQ, such as contentType() against prim(tk_long).
    // They hold only because the cache gives the same object for the same kind on every call.
    TcPtr prim(int32_t kind) { return f.createPrimitiveTc(kind); }
    TcPtr placeholder(const std::string& id) { return f.createRecursiveTc(id); }
    // An alias cannot be made of an exception, only of a placeholder that becomes one.
    TcPtr aliasOfException() {
        // The order matters: the alias is made while IDL:E:1.0 is still a placeholder, which
        // checkType accepts. Creating the exception under the same id then completes that very
        // placeholder, so the alias ends up with kind 22 behind it.
        auto alias = f.createAliasTc("IDL:AE:1.0", "AE", placeholder("IDL:E:1.0"));
        f.createExceptionTc("IDL:E:1.0", "E", structMembers({{"code", prim(tk_long)}}));
        return alias;
    }

    // Google Test makes a new fixture for each test, so the cache starts anew and tests can reuse
    // ids such as IDL:U:1.0 with other contents.
    TypeCodeCache f;
};

// --- Validation ---

struct TextCase {
    std::string text;
    bool passes;
};

TEST_F(TypeCodeTest, CheckIdAcceptsAnIdWithAColonInsideOnly) {
    // The first colon decides: it may be neither the first nor the last character. "x::" passes
    // because its first colon is at index 1, though another ends the text, while ":IDL:X" fails in
    // spite of a later colon inside. An empty id passes.
    const TextCase cases[] = {
        {"", true},         {"IDL:X:1.0", true}, {"a:b", true},   {"x::", true},
        {"NoColon", false}, {":IDL:X", false},   {"IDL:", false}, {":", false},
    };
    for (const auto& c : cases) {
        auto e = raisedBy([&] { cOrbTypeCode::checkId(c.text); });
        if (c.passes)
            EXPECT_FALSE(e) << c.text;
        else
            EXPECT_EQ(e, badParam("Invalid ID '" + c.text + "'", "checkId")) << c.text;
    }
}

TEST_F(TypeCodeTest, CheckNameLooksAtTheFirstCharacterOnly) {
    // After an ASCII letter anything goes, even a space or the control character in "q\x01". The
    // last case starts with the UTF-8 octets of an a with diaeresis, 0xC3 0xA4, and shows that
    // letters outside ASCII do not count. An empty name passes.
    const TextCase cases[] = {
        {"", true},    {"a", true},   {"Z_x-1 y", true}, {"q\x01", true},
        {"_x", false}, {"1x", false}, {" a", false},     {"\xc3\xa4x", false},
    };
    for (const auto& c : cases) {
        auto e = raisedBy([&] { cOrbTypeCode::checkName(c.text); });
        if (c.passes)
            EXPECT_FALSE(e) << c.text;
        else
            EXPECT_EQ(e, badParam("Invalid name '" + c.text + "'", "checkName")) << c.text;
    }
}

TEST_F(TypeCodeTest, CheckTypeRefusesNullVoidAndExceptionsAlsoBehindAliases) {
    // The record for an alias names the kind found behind it: 22 for the exception, not 21 for the
    // alias itself. A placeholder passes although its final kind is not known yet, and a null
    // pointer is reported as platform error 91 rather than as BAD_PARAM.
    auto aliasOfEx = aliasOfException();
    auto aliasOfLong = f.createAliasTc("IDL:AL:1.0", "AL", prim(tk_long));
    EXPECT_EQ(raisedBy([&] { cOrbTypeCode::checkType(prim(tk_null)); }), badParam("Invalid TypeCode 0", "checkType"));
    EXPECT_EQ(raisedBy([&] { cOrbTypeCode::checkType(prim(tk_void)); }), badParam("Invalid TypeCode 1", "checkType"));
    EXPECT_EQ(raisedBy([&] { cOrbTypeCode::checkType(aliasOfEx); }), badParam("Invalid TypeCode 22", "checkType"));
    EXPECT_FALSE(raisedBy([&] { cOrbTypeCode::checkType(aliasOfLong); }));
    EXPECT_FALSE(raisedBy([&] { cOrbTypeCode::checkType(placeholder("IDL:P:1.0")); }));
    EXPECT_EQ(raisedBy([&] { cOrbTypeCode::checkType(nullptr); }), platformErr(91, "checkType"));
}

// --- Set-up ---

TEST_F(TypeCodeTest, AFreshTypeCodeHasNoKindYet) {
    auto tc = std::make_shared<cOrbTypeCode>();
    EXPECT_EQ(tc->kind(), kTcFresh);
    EXPECT_FALSE(tc->isComplex());
    EXPECT_EQ(raisedBy([&] { (void)tc->id(); }), badKind(-2, "id"));
    EXPECT_EQ(raisedBy([&] { (void)tc->name(); }), badKind(-2, "name"));
    EXPECT_EQ(raisedBy([&] { (void)tc->memberCount(); }), badKind(-2, "memberCount"));
}

// Every value of a 32-bit kind: the parameterless kinds are set up, the others refused.
TEST_F(TypeCodeTest, PrimitiveSetUpTakesTheParameterlessKindsOnly) {
    // Besides the basic types the list has 14 (Object), 18 and 27 (strings), 28 (fixed) and 29
    // (ValueBase). Kinds that cannot be described without members, a content type or a name are
    // missing, such as 15, 19 and 30.
    const std::vector<int32_t> accepted = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                           12, 13, 14, 18, 23, 24, 25, 26, 27, 28, 29};
    // Starts below the marks for fresh (-2) and placeholder (-1) and ends above the last accepted
    // kind, so both edges are crossed.
    for (int32_t kind = -3; kind <= 38; ++kind) {
        auto tc = std::make_shared<cOrbTypeCode>();
        auto e = raisedBy([&] { tc->init2PrimitiveTc("T#" + std::to_string(kind), kind); });
        const bool ok = std::find(accepted.begin(), accepted.end(), kind) != accepted.end();
        if (ok) {
            EXPECT_FALSE(e) << kind;
            EXPECT_EQ(tc->kind(), kind);
        } else {
            EXPECT_EQ(e, badKind(kind, "init2PrimitiveTc")) << kind;
            EXPECT_EQ(tc->kind(), kTcFresh) << kind;
        }
    }
    // The extremes would show a check that computes with the kind and overflows, or that uses it
    // as an index before testing its range.
    for (int32_t kind : {INT32_MIN, INT32_MAX}) {
        auto tc = std::make_shared<cOrbTypeCode>();
        EXPECT_EQ(raisedBy([&] { tc->init2PrimitiveTc("x", kind); }), badKind(kind, "init2PrimitiveTc"));
    }
}

TEST_F(TypeCodeTest, PrimitiveObjectAndValueBaseCarryTheirIds) {
    auto obj = std::make_shared<cOrbTypeCode>();
    obj->init2PrimitiveTc("T#14", tk_objref);
    EXPECT_EQ(obj->id(), kObjectId);
    EXPECT_EQ(obj->name(), "Object");
    // getChId() answers the repository id and not the T#14 that was passed in, so the set-up
    // itself puts the id in place of the key.
    EXPECT_EQ(obj->getChId(), kObjectId);
    EXPECT_TRUE(obj->isComplex());

    auto vb = std::make_shared<cOrbTypeCode>();
    vb->init2PrimitiveTc("T#29", tk_value);
    EXPECT_EQ(vb->kind(), tk_value);
    EXPECT_EQ(vb->id(), kValueBaseId);
    EXPECT_EQ(vb->name(), "ValueBase");
    EXPECT_EQ(vb->typeModifier(), 0);
    EXPECT_EQ(vb->concreteBaseType(), nullptr);
    EXPECT_EQ(vb->memberCount(), 0);
}

TEST_F(TypeCodeTest, AnonymousSetUpStoresItsParameters) {
    auto s = std::make_shared<cOrbTypeCode>();
    s->init2stringTc("string<7>", 7);
    EXPECT_EQ(s->kind(), tk_string);
    EXPECT_EQ(s->Length(), 7);
    EXPECT_FALSE(s->isComplex());
    auto w = std::make_shared<cOrbTypeCode>();
    w->init2WstringTC("wstring", 0);
    EXPECT_EQ(w->kind(), tk_wstring);
    EXPECT_EQ(w->Length(), 0);
    auto fx = std::make_shared<cOrbTypeCode>();
    fx->init2FixedTc("fixed<9,-3>", 9, -3);
    EXPECT_EQ(fx->fixedDigits(), 9);
    EXPECT_EQ(fx->fixedScale(), -3);
    auto arr = std::make_shared<cOrbTypeCode>();
    arr->init2ArrayTc("T#3[4]", 4, prim(tk_long));
    EXPECT_EQ(arr->kind(), tk_array);
    EXPECT_EQ(arr->Length(), 4);
    EXPECT_EQ(arr->contentType(), prim(tk_long));
    EXPECT_TRUE(arr->isComplex());

    auto bad = std::make_shared<cOrbTypeCode>();
    // Sources grow from the outside in: the method called first, then the check inside it that
    // raised, joined by a colon. The element type is tested before the kind is set, so the object
    // stays fresh.
    EXPECT_EQ(raisedBy([&] { bad->init2SequenceTc("sequence<T#1>", 0, prim(tk_void)); }),
              badParam("Invalid TypeCode 1", "init2SequenceTc:checkType"));
    EXPECT_EQ(bad->kind(), kTcFresh);
}

TEST_F(TypeCodeTest, APlaceholderAnswersItsIdAndCanBecomeANamedKind) {
    auto p = placeholder("IDL:P:1.0");
    EXPECT_EQ(p->kind(), kTcPlaceholder);
    EXPECT_EQ(p->id(), "IDL:P:1.0");
    EXPECT_EQ(raisedBy([&] { (void)p->name(); }), badKind(-1, "name"));
    EXPECT_FALSE(p->isComplex());
    for (int32_t kind = -2; kind <= kLastTCKind; ++kind) {
        // The kinds a placeholder may turn into are those with a repository id: 14 to 17, 21, 22
        // and 29 to 33. It also matches -1, its own kind, but not -2. Strings, sequences and
        // arrays have no id to be found by and are refused.
        const bool completable = kind == -1 || kind == 14 || kind == 15 || kind == 16 || kind == 17 || kind == 21 ||
                                 kind == 22 || (kind >= 29 && kind <= 33);
        EXPECT_EQ(p->isKindOrRecTc(kind), completable) << kind;
    }
    EXPECT_TRUE(prim(tk_long)->isKindOrRecTc(tk_long));
    EXPECT_FALSE(prim(tk_long)->isKindOrRecTc(tk_ulong));
    EXPECT_FALSE(prim(tk_long)->isKindOrRecTc(kTcPlaceholder));
}

// --- Structs, exceptions, enums, values ---

TEST_F(TypeCodeTest, StructMembersAreValidatedInOrder) {
    auto aliasOfEx = aliasOfException();
    struct Case {
        std::vector<MemberDesc> members;
        std::string name;
        platform::ErrorRecord expected;
    };
    // Each case has a single fault, so the end of the source tells which check met it: checkType
    // for void, the aliased exception and null, checkName for a bad member or struct name.
    const Case cases[] = {
        {{{"a", prim(tk_long)}, {"b", prim(tk_void)}},
         "S",
         badParam("Invalid TypeCode 1", "setRecTc2StructTc:checkType")},
        {{{"a", aliasOfEx}}, "S", badParam("Invalid TypeCode 22", "setRecTc2StructTc:checkType")},
        {{{"_a", prim(tk_long)}}, "S", badParam("Invalid name '_a'", "setRecTc2StructTc:checkName")},
        {{{"a", prim(tk_long)}}, "9S", badParam("Invalid name '9S'", "setRecTc2StructTc:checkName")},
        {{{"a", nullptr}}, "S", platformErr(91, "setRecTc2StructTc:checkType")},
    };
    for (const auto& c : cases) {
        auto tc = placeholder("IDL:S:1.0");
        EXPECT_EQ(raisedBy([&] { tc->setRecTc2StructTc(c.name, structMembers(c.members)); }), c.expected);
        EXPECT_EQ(tc->kind(), kTcPlaceholder) << "a failed completion leaves the placeholder";
    }
    // A record missing below the length is the unset-object error too.
    auto holes = std::make_shared<cCBStructMemberSeq>();
    // Length(1) without an Item leaves slot 0 empty. The error has no :checkType at the end of its
    // source, as the missing record is met before there is a type to check.
    holes->Length(1);
    auto tc = placeholder("IDL:S:1.0");
    EXPECT_EQ(raisedBy([&] { tc->setRecTc2StructTc("S", holes); }), platformErr(91, "setRecTc2StructTc"));

    auto p = placeholder("IDL:Q:1.0");
    // The same object whose struct completion has just failed is now completed as an exception,
    // which shows that a failure does not use the placeholder up. Its first member is another
    // placeholder, p, stored by pointer though still incomplete.
    tc->setRecTc2ExceptionTc("S", structMembers({{"self", p}, {"n", prim(tk_long)}}));
    EXPECT_EQ(tc->kind(), tk_except);
    EXPECT_EQ(tc->memberCount(), 2);
    EXPECT_EQ(tc->memberName(0), "self");
    EXPECT_EQ(tc->memberType(0), p);
}

TEST_F(TypeCodeTest, EnumAndValueCompletions) {
    auto e = placeholder("IDL:Color:1.0");
    e->setRecTc2EnumTc("Color", names({"red", "green"}));
    EXPECT_EQ(e->kind(), tk_enum);
    EXPECT_EQ(e->memberCount(), 2);
    EXPECT_EQ(e->memberName(1), "green");
    EXPECT_EQ(raisedBy([&] {
                  e->setRecTc2EnumTc("Color", names({"ok", "2bad"}));
              }),
              badParam("Invalid name '2bad'", "setRecTc2EnumTc:checkName"));

    auto base = f.createValueTc("IDL:B:1.0", "B", 0, nullptr, valueMembers({}));
    auto v = placeholder("IDL:V:1.0");
    // Modifier 2 and base must come back unchanged. The nullptr in each member fills the labelType
    // slot, which only unions use; the last number is the access, 1 and 0, read back through
    // memberVisibility.
    v->setRecTc2ValueTc("V", 2, base,
                        valueMembers({{"x", prim(tk_long), nullptr, 1}, {"y", prim(tk_double), nullptr, 0}}));
    EXPECT_EQ(v->typeModifier(), 2);
    EXPECT_EQ(v->concreteBaseType(), base);
    EXPECT_EQ(v->memberVisibility(0), 1);
    EXPECT_EQ(v->memberVisibility(1), 0);
    EXPECT_EQ(v->memberType(1), prim(tk_double));
    auto w = placeholder("IDL:W:1.0");
    // A base has to be a value itself. The source ends at setRecTc2ValueTc, so this test is the
    // completion's own and not checkType's, which would let tk_long pass.
    EXPECT_EQ(raisedBy([&] { w->setRecTc2ValueTc("W", 0, prim(tk_long), valueMembers({})); }),
              badParam("Invalid TypeCode 3", "setRecTc2ValueTc"));
}

// A placeholder held as a sequence's element becomes the completed type for that holder too.
TEST_F(TypeCodeTest, CompletingAPlaceholderCompletesItForEveryHolder) {
    auto p = placeholder("IDL:Node:1.0");
    // The sequence takes p while p is a placeholder, and p then gets the sequence as a member. The
    // completion must therefore change p in place: with a new object the sequence would go on
    // pointing at the placeholder, and the path through its element would not come back to seq.
    auto seq = f.createSequenceTc(0, p);
    p->setRecTc2StructTc("Node", structMembers({{"next", seq}}));
    EXPECT_EQ(seq->contentType(), p);
    EXPECT_EQ(seq->contentType()->kind(), tk_struct);
    EXPECT_EQ(seq->contentType()->memberType(0), seq);
}

// --- Unions ---

TEST_F(TypeCodeTest, UnionDiscriminatorKinds) {
    auto en = f.createEnumTc("IDL:En:1.0", "En", names({"a"}));
    for (int32_t kind = 0; kind <= kLastTCKind; ++kind) {
        TcPtr disc;
        if (kind == tk_enum)
            disc = en;
        else if (tcKindInfo(kind)->primitive)
            disc = prim(kind);
        else
            continue;
        // Integers, boolean, char, wchar and enum may discriminate. Octet (10) may not, which
        // keeps an octet label free to mark the default member.
        const bool accepted = kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 8 || kind == 9 ||
                              kind == 17 || kind == 23 || kind == 24 || kind == 26;
        auto u = placeholder("IDL:U:1.0");
        auto e = raisedBy([&] { u->setRecTc2UnionTc("U", disc, unionMembers({})); });
        if (accepted) {
            EXPECT_FALSE(e) << kind;
            EXPECT_EQ(u->kind(), tk_union);
        } else {
            EXPECT_EQ(e, badParam("Invalid TypeCode " + std::to_string(kind), "setRecTc2UnionTc")) << kind;
        }
    }
    auto aliasOfLong = f.createAliasTc("IDL:AL:1.0", "AL", prim(tk_long));
    auto u = placeholder("IDL:U2:1.0");
    u->setRecTc2UnionTc("U2", aliasOfLong, unionMembers({{"a", prim(tk_short), prim(tk_long)}}));
    EXPECT_EQ(u->discriminatorType(), aliasOfLong) << "stored as given, not resolved";
}

TEST_F(TypeCodeTest, UnionDefaultIndexComesFromTheFirstOctetLabel) {
    struct Case {
        std::vector<int32_t> labelKinds;  // per member; tk_octet marks the default
        int32_t defaultIndex;
    };
    // -1 means no default. With octet labels at 0 and 2 the answer is 0: the first one wins and a
    // later one does not replace it.
    const Case cases[] = {
        {{}, -1},
        {{tk_long, tk_long}, -1},
        {{tk_long, tk_long, tk_octet}, 2},
        {{tk_octet, tk_long, tk_octet}, 0},
    };
    for (const auto& c : cases) {
        std::vector<MemberDesc> members;
        for (size_t i = 0; i < c.labelKinds.size(); ++i)
            members.push_back({"m" + std::to_string(i), prim(tk_string), prim(c.labelKinds[i])});
        auto u = placeholder("IDL:U:1.0");
        u->setRecTc2UnionTc("U", prim(tk_long), unionMembers(members));
        EXPECT_EQ(u->defaultIndex(), c.defaultIndex);
        EXPECT_EQ(u->memberCount(), static_cast<int32_t>(members.size()));
        for (size_t i = 0; i < members.size(); ++i)
            EXPECT_EQ(u->memberLabel(static_cast<int32_t>(i))->getType()->kind(), c.labelKinds[i]);
    }
}

// A label that is no value of the discriminator's kind could never be written as one.
TEST_F(TypeCodeTest, UnionLabelOfAnotherKindIsRefused) {
    auto aliasOfLong = f.createAliasTc("IDL:AL:1.0", "AL", prim(tk_long));
    auto aliasOfOctet = f.createAliasTc("IDL:AO:1.0", "AO", prim(tk_octet));
    struct Case {
        TcPtr disc;
        TcPtr label;
        bool accepted;
    };
    // Kinds are compared behind aliases on both sides, so long and an alias of long match either
    // way. Signedness counts: a long label does not fit ulong. The octet exception looks at the
    // label as given, which is why an alias of octet is refused.
    const Case cases[] = {
        {prim(tk_long), prim(tk_long), true},   {prim(tk_long), aliasOfLong, true},
        {aliasOfLong, prim(tk_long), true},     {prim(tk_long), prim(tk_octet), true},
        {prim(tk_long), prim(tk_short), false}, {prim(tk_ulong), prim(tk_long), false},
        {prim(tk_long), aliasOfOctet, false},  // only a plain octet label marks the default
    };
    for (const auto& c : cases) {
        auto u = placeholder("IDL:U:1.0");
        auto e = raisedBy([&] {
            // The label under test sits on the second member, behind one labelled long. In the
            // ulong case that first label is already of the wrong kind.
            u->setRecTc2UnionTc("U", c.disc,
                                unionMembers({{"a", prim(tk_long), prim(tk_long)}, {"b", prim(tk_long), c.label}}));
        });
        if (c.accepted) {
            EXPECT_FALSE(e);
            EXPECT_EQ(u->kind(), tk_union);
        } else {
            ASSERT_TRUE(e);
            EXPECT_EQ(e->Number, badParam("", "", 19).Number);
            EXPECT_NE(e->Description.find("minor code [19][NO]"), std::string::npos) << e->Description;
            EXPECT_EQ(e->Source, "setRecTc2UnionTc");
            EXPECT_EQ(u->kind(), kTcPlaceholder);
        }
    }
    auto u = placeholder("IDL:U:1.0");
    auto noLabel = unionMembers({{"a", prim(tk_long), prim(tk_long)}});
    // Takes away the label that unionMembers made. A member without one gives platform error 91,
    // as a missing record does.
    noLabel->Item(0)->label(nullptr);
    EXPECT_EQ(raisedBy([&] { u->setRecTc2UnionTc("U", prim(tk_long), noLabel); }), platformErr(91, "setRecTc2UnionTc"));
}

// --- The accessors' kind and index rules ---

// One sample TypeCode per accessor row, and the accessors that must answer it.
TEST_F(TypeCodeTest, EachAccessorAnswersItsKindsAndRefusesTheOthers) {
    auto en = f.createEnumTc("IDL:En:1.0", "En", names({"a", "b"}));
    std::vector<TcPtr> samples = {
        std::make_shared<cOrbTypeCode>(),
        placeholder("IDL:P:1.0"),
        prim(tk_long),
        prim(tk_objref),
        f.createStructTc("IDL:S:1.0", "S", structMembers({{"a", prim(tk_long)}})),
        f.createUnionTc("IDL:U:1.0", "U", prim(tk_long), unionMembers({{"a", prim(tk_long), prim(tk_long)}})),
        en,
        f.createStringTc(5),
        f.createSequenceTc(3, prim(tk_long)),
        f.createArrayTc(2, prim(tk_long)),
        f.createAliasTc("IDL:A:1.0", "A", prim(tk_long)),
        f.createExceptionTc("IDL:E:1.0", "E", structMembers({{"a", prim(tk_long)}})),
        f.createWstringTc(4),
        f.createFixedTc(5, 2),
        f.createValueTc("IDL:V:1.0", "V", 0, nullptr, valueMembers({{"a", prim(tk_long)}})),
        f.createValueBoxTc("IDL:VB:1.0", "VB", prim(tk_long)),
        f.createNativeTc("IDL:N:1.0", "N"),
        f.createAbstractInterfaceTc("IDL:AI:1.0", "AI"),
        f.createLocalInterfaceTc("IDL:LI:1.0", "LI"),
    };
    struct Accessor {
        // Also the source expected in the BadKind record, hence the lower-case "length" for
        // Length().
        std::string label;
        std::vector<int32_t> kinds;
        std::function<void(cOrbTypeCode&)> call;
    };
    // Only id answers a placeholder, which is why -1 stands in its row alone. The contentType row
    // covers sequence, array, alias and value box (19, 20, 21, 30); kind 29 has a base type
    // instead.
    const std::vector<Accessor> accessors = {
        {"id", {-1, 14, 15, 16, 17, 21, 22, 29, 30, 31, 32, 33}, [](cOrbTypeCode& t) { (void)t.id(); }},
        {"name", {14, 15, 16, 17, 21, 22, 29, 30, 31, 32, 33}, [](cOrbTypeCode& t) { (void)t.name(); }},
        {"memberCount", {15, 16, 17, 22, 29}, [](cOrbTypeCode& t) { (void)t.memberCount(); }},
        {"discriminatorType", {16}, [](cOrbTypeCode& t) { (void)t.discriminatorType(); }},
        {"defaultIndex", {16}, [](cOrbTypeCode& t) { (void)t.defaultIndex(); }},
        {"length", {18, 19, 20, 27}, [](cOrbTypeCode& t) { (void)t.Length(); }},
        {"contentType", {19, 20, 21, 30}, [](cOrbTypeCode& t) { (void)t.contentType(); }},
        {"fixedDigits", {28}, [](cOrbTypeCode& t) { (void)t.fixedDigits(); }},
        {"fixedScale", {28}, [](cOrbTypeCode& t) { (void)t.fixedScale(); }},
        {"typeModifier", {29}, [](cOrbTypeCode& t) { (void)t.typeModifier(); }},
        {"concreteBaseType", {29}, [](cOrbTypeCode& t) { (void)t.concreteBaseType(); }},
    };
    // A kind missing from a row means that the call must fail, so a new sample needs its kind
    // entered in each row that answers it.
    for (const auto& a : accessors) {
        for (const auto& tc : samples) {
            const int32_t kind = tc->kind();
            const bool answers = std::find(a.kinds.begin(), a.kinds.end(), kind) != a.kinds.end();
            auto e = raisedBy([&] { a.call(*tc); });
            if (answers)
                EXPECT_FALSE(e) << a.label << " of kind " << kind;
            else
                EXPECT_EQ(e, badKind(kind, a.label)) << a.label << " of kind " << kind;
        }
    }
}

// Indexed accessors test the index against the count first, whatever the kind; the count is a
// bound or length for the kinds that have one.
TEST_F(TypeCodeTest, IndexedAccessorsTestTheIndexFirst) {
    auto st = f.createStructTc("IDL:S:1.0", "S",
                               structMembers({{"a", prim(tk_long)}, {"b", prim(tk_long)}, {"c", prim(tk_long)}}));
    auto en = f.createEnumTc("IDL:En:1.0", "En", names({"red"}));
    auto str10 = f.createStringTc(10);
    struct Case {
        TcPtr tc;
        std::string label;
        int32_t index;
        std::optional<platform::ErrorRecord> expected;
    };
    auto call = [](const std::string& label, cOrbTypeCode& t, int32_t i) {
        if (label == "memberName") (void)t.memberName(i);
        if (label == "memberType") (void)t.memberType(i);
        if (label == "memberLabel") (void)t.memberLabel(i);
        if (label == "memberVisibility") (void)t.memberVisibility(i);
    };
    // For string<10> the bound 10 serves as the count: indexes 0 and 9 are inside it and fail on
    // the kind (18), index 10 fails on the bounds. A plain long and a fresh TypeCode have count 0,
    // so even index 0 is Bounds and not BadKind. A negative index is out of bounds as well.
    const std::vector<Case> cases = {
        {prim(tk_long), "memberName", 0, bounds(0, 0, "memberName")},
        {str10, "memberName", 0, badKind(18, "memberName")},
        {str10, "memberName", 9, badKind(18, "memberName")},
        {str10, "memberName", 10, bounds(10, 10, "memberName")},
        {st, "memberName", -1, bounds(-1, 3, "memberName")},
        {st, "memberName", 3, bounds(3, 3, "memberName")},
        {st, "memberType", 2, std::nullopt},
        {st, "memberLabel", 2, badKind(15, "memberLabel")},
        {st, "memberLabel", 3, bounds(3, 3, "memberLabel")},
        {st, "memberVisibility", 0, badKind(15, "memberVisibility")},
        {en, "memberName", 0, std::nullopt},
        {en, "memberType", 0, badKind(17, "memberType")},
        {std::make_shared<cOrbTypeCode>(), "memberType", 0, bounds(0, 0, "memberType")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(raisedBy([&] { call(c.label, *c.tc, c.index); }), c.expected) << c.label << "(" << c.index << ")";
    }
    EXPECT_EQ(en->memberName(0), "red");
}

// A completion that fails part way leaves a larger count than the members it stored: the
// accessors read empty slots, never past the arrays.
TEST_F(TypeCodeTest, ARecompletionThatFailedPartWayLeavesNoWildSlot) {
    auto st = f.createStructTc("IDL:S:1.0", "S", structMembers({{"a", prim(tk_long)}}));
    // Member by member: x is stored whole; the name y passes and is stored, then its void type is
    // refused; z and w are never reached. The count is already 4 by then, and the kind stays
    // tk_struct because st was a struct before.
    EXPECT_TRUE(raisedBy([&] {
        st->setRecTc2StructTc(
            "S",
            structMembers({{"x", prim(tk_short)}, {"y", prim(tk_void)}, {"z", prim(tk_long)}, {"w", prim(tk_long)}}));
    }));
    EXPECT_EQ(st->kind(), tk_struct);
    EXPECT_EQ(st->memberCount(), 4);
    EXPECT_EQ(st->memberName(0), "x");
    EXPECT_EQ(st->memberType(0), prim(tk_short));
    EXPECT_EQ(st->memberName(1), "y");
    EXPECT_EQ(st->memberType(1), nullptr);
    EXPECT_EQ(st->memberName(3), "");
    EXPECT_EQ(st->memberType(3), nullptr);
}

// --- Alias resolution ---

TEST_F(TypeCodeTest, GetOrigTypeFollowsAliasesUpToItsLimit) {
    // Puts n aliases on top of long, so getOrigType makes n + 1 calls with counts 0 to n.
    auto chainOf = [&](int32_t n) {
        TcPtr tc = prim(tk_long);
        for (int32_t i = 0; i < n; ++i) tc = f.createAliasTc("IDL:A" + std::to_string(i) + ":1.0", "A", tc);
        return tc;
    };
    auto two = chainOf(2);
    EXPECT_EQ(two->contentType()->kind(), tk_alias) << "contentType does not resolve";
    EXPECT_EQ(two->getOrigType(), prim(tk_long));
    EXPECT_EQ(chainOf(19)->getOrigType(), prim(tk_long));

    // With 19 aliases the last call has count 19 and still answers. With 20 it has count 20, and
    // the error names the next one, 21. Each call adds its name to the source while the error
    // passes outwards: one plus twenty.
    auto e = raisedBy([&] { chainOf(20)->getOrigType(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Description, sysExNo(kImpLimit, "IMP_LIMIT", 0, "tk_alias loop = 21").Description);
    std::string labels = "getOrigType";
    for (int i = 0; i < 20; ++i) labels += ":getOrigType";
    EXPECT_EQ(e->Source, labels) << "one label per level";

    auto lng = prim(tk_long);
    // The count is tested before the kind: a plain long, which has nothing to resolve, answers at
    // 19 and raises at 20.
    EXPECT_EQ(lng->getOrigType(19), lng);
    EXPECT_EQ(raisedBy([&] { lng->getOrigType(20); }),
              sysExNo(kImpLimit, "IMP_LIMIT", 0, "tk_alias loop = 21", "getOrigType"));
    auto fresh = std::make_shared<cOrbTypeCode>();
    EXPECT_EQ(fresh->getOrigType(), fresh);
}

// An alias completed as an alias of itself ends at the limit, also when the caller starts the
// count below zero.
TEST_F(TypeCodeTest, AnAliasOfItselfEndsAtTheLimit) {
    auto p = placeholder("IDL:Self:1.0");
    p->setRecTc2AliasTc("Self", p);
    // A negative start must not buy more levels: counting up from INT32_MIN would take over two
    // billion nested calls to reach the limit, and exhaust the stack.
    for (int32_t start : {0, -1, -1000000, INT32_MIN}) {
        auto e = raisedBy([&] { p->getOrigType(start); });
        ASSERT_TRUE(e) << start;
        EXPECT_EQ(e->Description, sysExNo(kImpLimit, "IMP_LIMIT", 0, "tk_alias loop = 21").Description) << start;
    }
    // p holds a reference to itself as its content type; destroy drops it so that the object can
    // be freed.
    p->destroy();
}

// --- Comparison ---

TEST_F(TypeCodeTest, EqualAnswersOnlyWhatItCanTell) {
    auto lng = prim(tk_long);
    EXPECT_FALSE(lng->equal(nullptr));
    EXPECT_TRUE(lng->equal(lng));
    EXPECT_FALSE(lng->equal(prim(tk_short)));
    // Made outside the cache, which would give lng again. With the same kind in another object,
    // equal cannot decide by pointer or kind, so it raises NO_IMPLEMENT instead of guessing.
    auto other = std::make_shared<cOrbTypeCode>();
    other->init2PrimitiveTc("T#3", tk_long);
    EXPECT_EQ(raisedBy([&] { lng->equal(other); }), sysExNo(kNoImplement, "NO_IMPLEMENT", 0, "", "equal"));
    EXPECT_EQ(raisedBy([&] { lng->equivalent(lng); }), sysExNo(kNoImplement, "NO_IMPLEMENT", 0, "", "equivalent"));
    EXPECT_EQ(raisedBy([&] { lng->getCompactTypecode(); }),
              sysExNo(kNoImplement, "NO_IMPLEMENT", 0, "", "getCompactTypecode"));
}

// --- Destroy ---

TEST_F(TypeCodeTest, DestroyDropsTheReferencesAndMarksTheTypeCode) {
    // disc and member are made outside the cache, so that the use counts below depend only on what
    // this test builds.
    auto disc = std::make_shared<cOrbTypeCode>();
    disc->init2PrimitiveTc("T#3", tk_long);
    auto member = std::make_shared<cOrbTypeCode>();
    member->init2stringTc("string", 0);
    auto label = anyOfType(disc);
    auto u = placeholder("IDL:U:1.0");
    auto members = unionMembers({{"a", member, disc}});
    members->Item(0)->label(label);
    u->setRecTc2UnionTc("U", disc, members);
    members.reset();
    const long discUses = disc.use_count();
    const long memberUses = member.use_count();
    const long labelUses = label.use_count();

    u->destroy();
    EXPECT_EQ(u->kind(), kTcFresh);
    // Down by exactly one, the union's own reference: the local label is still alive and goes on
    // holding disc as its type.
    EXPECT_EQ(disc.use_count(), discUses - 1);
    EXPECT_EQ(member.use_count(), memberUses - 1);
    EXPECT_EQ(label.use_count(), labelUses - 1);
    EXPECT_EQ(raisedBy([&] { (void)u->name(); }), badKind(-2, "name"));
    // destroy may be called again on what it has already emptied; it raises nothing and the kind
    // stays -2.
    EXPECT_FALSE(raisedBy([&] { u->destroy(); }));
    EXPECT_EQ(u->kind(), kTcFresh);
}

// A cycle through a placeholder is freed by destroy, also when the completion that built it
// failed and the placeholder never became a struct.
TEST_F(TypeCodeTest, DestroyFreesACycle) {
    // In the failing round next is stored before the void member is refused, so p holds seq and
    // seq holds p although p is still a placeholder.
    for (bool completes : {true, false}) {
        std::weak_ptr<cOrbTypeCode> watchP;
        std::weak_ptr<cOrbTypeCode> watchSeq;
        {
            TypeCodeCache own;
            auto p = own.createRecursiveTc("IDL:Node:1.0");
            auto seq = std::make_shared<cOrbTypeCode>();
            seq->init2SequenceTc("sequence<IDL:Node:1.0>", 0, p);
            const TcPtr second = completes ? prim(tk_long) : prim(tk_void);
            (void)raisedBy([&] { p->setRecTc2StructTc("Node", structMembers({{"next", seq}, {"v", second}})); });
            EXPECT_EQ(p->kind(), completes ? tk_struct : kTcPlaceholder);
            watchP = p;
            watchSeq = seq;
            // Must reach the placeholder as well as the struct; if either were left out, the pair
            // would keep each other alive.
            own.shutdown();  // destroys the placeholder or struct
        }
        EXPECT_TRUE(watchP.expired()) << completes;
        EXPECT_TRUE(watchSeq.expired()) << completes;
    }
}

}  // namespace

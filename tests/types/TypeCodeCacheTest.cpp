// The TypeCode factory and its cache: the identity strings of the anonymous forms, one shared
// object per identity, the placeholder that every named kind is completed from, the replacement
// of a completed TypeCode, the removal of one of another kind, and the shutdown.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "orb/types/TCKind.h"
#include "tests/types/TypeCodeSamples.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

class TypeCodeCacheTest : public ::testing::Test {
protected:
    void TearDown() override { mZembra::takeUserException(); }

    TcPtr prim(int32_t kind) { return f.createPrimitiveTc(kind); }
    TcPtr structOf(const std::string& id) { return f.createStructTc(id, "S", structMembers({{"a", prim(tk_long)}})); }

    TypeCodeCache f;
};

struct ChIdCase {
    std::string expected;
    std::function<TcPtr(TypeCodeCache&)> make;
};

TEST_F(TypeCodeCacheTest, AnonymousFormsAreKeyedByTheirStructure) {
    const std::vector<ChIdCase> cases = {
        {"T#3", [](TypeCodeCache& c) { return c.createPrimitiveTc(tk_long); }},
        {"T#18", [](TypeCodeCache& c) { return c.createPrimitiveTc(tk_string); }},
        {"string", [](TypeCodeCache& c) { return c.createStringTc(0); }},
        {"string<5>", [](TypeCodeCache& c) { return c.createStringTc(5); }},
        {"wstring", [](TypeCodeCache& c) { return c.createWstringTc(0); }},
        {"wstring<-2>", [](TypeCodeCache& c) { return c.createWstringTc(-2); }},
        {"fixed<5,-2>", [](TypeCodeCache& c) { return c.createFixedTc(5, -2); }},
        {"sequence<T#3>", [](TypeCodeCache& c) { return c.createSequenceTc(0, c.createPrimitiveTc(tk_long)); }},
        {"sequence<string,5>", [](TypeCodeCache& c) { return c.createSequenceTc(5, c.createStringTc(0)); }},
        {"T#3[10][4]",
         [](TypeCodeCache& c) { return c.createArrayTc(4, c.createArrayTc(10, c.createPrimitiveTc(tk_long))); }},
        {"sequence<IDL:X:1.0>",
         [](TypeCodeCache& c) {
             auto x = c.getRecursiveTc("IDL:X:1.0", tk_struct);
             return c.createSequenceTc(0, x ? x : c.createStructTc("IDL:X:1.0", "X", structMembers({})));
         }},
        {"IDL:omg.org/CORBA/Object:1.0[2]",
         [](TypeCodeCache& c) { return c.createArrayTc(2, c.createPrimitiveTc(14)); }},
        {"sequence<IDL:omg.org/CORBA/ValueBase:1.0>",
         [](TypeCodeCache& c) { return c.createSequenceTc(0, c.createPrimitiveTc(29)); }},
    };
    for (const auto& c : cases) {
        auto tc = c.make(f);
        EXPECT_EQ(tc->getChId(), c.expected);
        EXPECT_EQ(c.make(f), tc) << c.expected << ": made once";
        EXPECT_EQ(f.getCachedTc(c.expected, tc->kind()), tc) << c.expected;
    }
}

// The scenarios of the cache, each on a cache of its own.
struct Scenario {
    std::string name;
    std::function<void(TypeCodeCache&)> run;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class CacheScenario : public ::testing::TestWithParam<Scenario> {
protected:
    void TearDown() override { mZembra::takeUserException(); }
};

TEST_P(CacheScenario, Holds) {
    TypeCodeCache f;
    GetParam().run(f);
}

const Scenario kScenarios[] = {
    {"NothingBeforeTheFirstLookup",
     [](TypeCodeCache& f) {
         EXPECT_FALSE(f.exists());
         EXPECT_EQ(f.getCachedTc("T#3", tk_long), nullptr);
         EXPECT_TRUE(f.exists());
         EXPECT_EQ(f.count(), 0);
     }},
    {"PrimitiveAndExplicitStringsAreTwoObjects",
     [](TypeCodeCache& f) {
         auto s = f.createStringTc(0);
         auto p = f.createPrimitiveTc(tk_string);
         EXPECT_NE(s, p);
         EXPECT_EQ(p->kind(), tk_string);
         EXPECT_EQ(p->Length(), 0);
         EXPECT_NE(f.createWstringTc(0), f.createPrimitiveTc(tk_wstring));
         EXPECT_NE(f.createFixedTc(0, 0), f.createPrimitiveTc(tk_fixed));
     }},
    {"ObjectPrimitiveIsNotTheInterfaceOfItsId",
     [](TypeCodeCache& f) {
         auto obj = f.createPrimitiveTc(tk_objref);
         EXPECT_EQ(obj->id(), "IDL:omg.org/CORBA/Object:1.0");
         EXPECT_EQ(obj->name(), "Object");
         auto itf = f.createInterfaceTc("IDL:omg.org/CORBA/Object:1.0", "Object");
         EXPECT_NE(itf, obj);
         EXPECT_EQ(obj->kind(), tk_objref) << "the primitive is left alone";
         EXPECT_EQ(f.createPrimitiveTc(tk_objref), obj);
         EXPECT_EQ(f.getCachedTc("T#14", tk_objref), obj);
         EXPECT_EQ(f.getCachedTc("IDL:omg.org/CORBA/Object:1.0", tk_objref), itf);
         EXPECT_EQ(f.createPrimitiveTc(tk_value)->concreteBaseType(), nullptr);
     }},
    {"RecursiveTwiceIsOnePlaceholderThatTheCreateCompletes",
     [](TypeCodeCache& f) {
         auto p = f.createRecursiveTc("IDL:S:1.0");
         EXPECT_EQ(f.createRecursiveTc("IDL:S:1.0"), p);
         EXPECT_EQ(f.createStructTc("IDL:S:1.0", "S", structMembers({})), p);
         EXPECT_EQ(p->kind(), tk_struct);
     }},
    {"ACreateReplacesACompletedTypeCode",
     [](TypeCodeCache& f) {
         auto old = f.createStructTc("IDL:S:1.0", "S", structMembers({}));
         auto now = f.createStructTc("IDL:S:1.0", "S", structMembers({}));
         EXPECT_NE(now, old);
         EXPECT_EQ(old->kind(), kTcFresh);
         EXPECT_EQ(now->kind(), tk_struct);
         EXPECT_EQ(f.count(), 1);
     }},
    {"RecursiveLookupTakesAPlaceholderOrItsKindOnly",
     [](TypeCodeCache& f) {
         auto p = f.createRecursiveTc("IDL:S:1.0");
         EXPECT_EQ(f.getRecursiveTc("IDL:S:1.0", tk_struct), p);
         f.createStructTc("IDL:S:1.0", "S", structMembers({}));
         EXPECT_EQ(f.getRecursiveTc("IDL:S:1.0", tk_struct), p);
         auto u = f.createUnionTc("IDL:U:1.0", "U", f.createPrimitiveTc(tk_long), unionMembers({}));
         const int32_t before = f.count();
         EXPECT_EQ(f.getRecursiveTc("IDL:U:1.0", tk_struct), nullptr);
         EXPECT_EQ(u->kind(), kTcFresh) << "removed and destroyed";
         EXPECT_EQ(f.count(), before - 1);
         EXPECT_EQ(f.getRecursiveTc("IDL:U:1.0", tk_union), nullptr);
     }},
    {"ALookupOfAnotherKindRemovesAnAnonymousEntryToo",
     [](TypeCodeCache& f) {
         auto lng = f.createPrimitiveTc(tk_long);
         EXPECT_EQ(f.getCachedTc("T#3", tk_ulong), nullptr);
         EXPECT_EQ(lng->kind(), kTcFresh);
         EXPECT_NE(f.createPrimitiveTc(tk_long), lng);
     }},
    {"AnInvalidIdCachesNothing",
     [](TypeCodeCache& f) {
         EXPECT_EQ(raisedBy([&] { f.createRecursiveTc("NoColon"); }),
                   badParam("Invalid ID 'NoColon'", "createRecursiveTc:checkId"));
         EXPECT_EQ(raisedBy([&] { f.createStructTc("NoColon", "S", structMembers({})); }),
                   badParam("Invalid ID 'NoColon'", "createStructTc:createRecursiveTc:checkId"));
         EXPECT_EQ(f.count(), 0);
     }},
    {"IdsThatDifferInCaseShareOneEntry",
     [](TypeCodeCache& f) {
         auto p = f.createRecursiveTc("IDL:Foo:1.0");
         EXPECT_EQ(f.createRecursiveTc("idl:FOO:1.0"), p);
         EXPECT_EQ(p->id(), "IDL:Foo:1.0");
         EXPECT_EQ(f.createAliasTc("IDL:FOO:1.0", "Foo", f.createPrimitiveTc(tk_long)), p);
         EXPECT_EQ(f.count(), 2);
     }},
    {"AFailedSetUpCachesNothing",
     [](TypeCodeCache& f) {
         EXPECT_EQ(raisedBy([&] { f.createPrimitiveTc(tk_struct); }),
                   badKind(15, "createPrimitiveTc:init2PrimitiveTc"));
         EXPECT_EQ(f.count(), 0);
         auto v = f.createPrimitiveTc(tk_void);
         EXPECT_EQ(raisedBy([&] { f.createSequenceTc(0, v); }),
                   badParam("Invalid TypeCode 1", "createSequenceTc:init2SequenceTc:checkType"));
         EXPECT_EQ(raisedBy([&] { f.createArrayTc(3, v); }),
                   badParam("Invalid TypeCode 1", "createArrayTc:init2ArrayTc:checkType"));
         EXPECT_EQ(raisedBy([&] { f.createSequenceTc(0, nullptr); }), platformErr(91, "createSequenceTc"));
         EXPECT_EQ(f.count(), 1);
     }},
    {"AFailedCompletionLeavesThePlaceholderForTheNextCall",
     [](TypeCodeCache& f) {
         auto lng = f.createPrimitiveTc(tk_long);
         EXPECT_EQ(raisedBy([&] { f.createUnionTc("IDL:U:1.0", "U", f.createStringTc(0), unionMembers({})); }),
                   badParam("Invalid TypeCode 18", "createUnionTc:setRecTc2UnionTc"));
         auto p = f.getRecursiveTc("IDL:U:1.0", kTcPlaceholder);
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(p->kind(), kTcPlaceholder);
         auto u = f.createUnionTc("IDL:U:1.0", "U", lng, unionMembers({{"a", lng, lng}}));
         EXPECT_EQ(u, p);
         EXPECT_EQ(u->kind(), tk_union);
     }},
    // An id may look like a structural form: it finds nothing of the anonymous kinds.
    {"RepositoryIdsAndStructuralFormsNeverMeet",
     [](TypeCodeCache& f) {
         auto x = f.createStructTc("IDL:X:1.0", "X", structMembers({}));
         auto seq = f.createSequenceTc(0, x);
         auto alias = f.createAliasTc("sequence<IDL:X:1.0>", "A", f.createPrimitiveTc(tk_long));
         EXPECT_NE(alias, seq);
         EXPECT_EQ(seq->kind(), tk_sequence);
         EXPECT_EQ(f.createSequenceTc(0, x), seq);
         EXPECT_EQ(f.getCachedTc("sequence<IDL:X:1.0>", tk_sequence), seq);
         EXPECT_EQ(f.getCachedTc("sequence<IDL:X:1.0>", tk_alias), alias);
         EXPECT_EQ(f.getRecursiveTc("sequence<IDL:X:1.0>", tk_alias), alias);
         // The id's entry is of another kind than asked: it goes, the sequence stays.
         EXPECT_EQ(f.getRecursiveTc("sequence<IDL:X:1.0>", tk_sequence), nullptr);
         EXPECT_EQ(alias->kind(), kTcFresh);
         EXPECT_EQ(seq->kind(), tk_sequence);
     }},
    // After a struct was replaced, the sequence cached on the old one is not the sequence of the
    // new one, though both ChIds read alike.
    {"ASequenceOfAReplacedElementIsAMiss",
     [](TypeCodeCache& f) {
         auto x1 = f.createStructTc("IDL:X:1.0", "X", structMembers({}));
         auto seq1 = f.createSequenceTc(0, x1);
         auto arr1 = f.createArrayTc(2, x1);
         auto x2 = f.createStructTc("IDL:X:1.0", "X", structMembers({}));
         auto seq2 = f.createSequenceTc(0, x2);
         EXPECT_NE(seq2, seq1);
         EXPECT_EQ(seq2->contentType(), x2);
         EXPECT_EQ(seq1->contentType(), x1) << "the old holder keeps its element";
         EXPECT_EQ(seq1->kind(), tk_sequence);
         EXPECT_EQ(f.createSequenceTc(0, x2), seq2);
         EXPECT_NE(f.createArrayTc(2, x2), arr1);
     }},
    {"ComponentHomeAndEventAreNotMade",
     [](TypeCodeCache& f) {
         EXPECT_EQ(f.createComponentTc("IDL:C:1.0", "C"), nullptr);
         EXPECT_EQ(f.createHomeTc("IDL:H:1.0", "H"), nullptr);
         EXPECT_EQ(f.createEventTc("IDL:E:1.0", "E", 0, nullptr, valueMembers({})), nullptr);
         EXPECT_EQ(raisedBy([&] { f.createRecursiveSequenceTc(0, 1); }),
                   sysExNo(kNoImplement, "NO_IMPLEMENT", 0, "", "createRecursiveSequenceTc"));
         for (int32_t kind : {tk_component, tk_home, tk_event})
             EXPECT_EQ(raisedBy([&] { f.createPrimitiveTc(kind); }),
                       badKind(kind, "createPrimitiveTc:init2PrimitiveTc"));
     }},
    {"EveryNamedCreateCompletesItsKind",
     [](TypeCodeCache& f) {
         auto lng = f.createPrimitiveTc(tk_long);
         const std::pair<TcPtr, int32_t> made[] = {
             {f.createStructTc("IDL:a:1", "a", structMembers({})), tk_struct},
             {f.createUnionTc("IDL:b:1", "b", lng, unionMembers({})), tk_union},
             {f.createEnumTc("IDL:c:1", "c", names({})), tk_enum},
             {f.createAliasTc("IDL:d:1", "d", lng), tk_alias},
             {f.createExceptionTc("IDL:e:1", "e", structMembers({})), tk_except},
             {f.createInterfaceTc("IDL:f:1", "f"), tk_objref},
             {f.createValueTc("IDL:g:1", "g", 0, nullptr, valueMembers({})), tk_value},
             {f.createValueBoxTc("IDL:h:1", "h", lng), tk_value_box},
             {f.createNativeTc("IDL:i:1", "i"), tk_native},
             {f.createAbstractInterfaceTc("IDL:j:1", "j"), tk_abstract_interface},
             {f.createLocalInterfaceTc("IDL:k:1", "k"), tk_local_interface},
         };
         for (const auto& [tc, kind] : made) {
             EXPECT_EQ(tc->kind(), kind);
             EXPECT_EQ(f.getRecursiveTc(tc->id(), kind), tc);
         }
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, CacheScenario, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

// The three steps of a type that refers to itself: placeholder, element, completion.
TEST_F(TypeCodeCacheTest, ARecursiveStructThroughASequence) {
    const std::string id = "IDL:Tree:1.0";
    auto p = f.createRecursiveTc(id);
    EXPECT_EQ(f.getRecursiveTc(id, tk_struct), p);
    auto children = f.createSequenceTc(0, p);
    EXPECT_EQ(children->getChId(), "sequence<IDL:Tree:1.0>");
    auto tree = f.createStructTc(id, "Tree", structMembers({{"value", prim(tk_long)}, {"children", children}}));
    EXPECT_EQ(tree, p);
    EXPECT_EQ(tree->memberType(1), children);
    EXPECT_EQ(children->contentType(), tree);
    EXPECT_EQ(children->contentType()->memberType(1)->contentType(), tree);
    EXPECT_EQ(f.createSequenceTc(0, tree), children);
}

// Every cached TypeCode is destroyed, in the cache's order, and the cycles among them are freed.
TEST_F(TypeCodeCacheTest, ShutdownDestroysWhatIsCached) {
    std::weak_ptr<cOrbTypeCode> watchTree;
    std::weak_ptr<cOrbTypeCode> watchChildren;
    auto lng = prim(tk_long);
    auto str = f.createStringTc(3);
    {
        auto p = f.createRecursiveTc("IDL:Tree:1.0");
        auto children = f.createSequenceTc(0, p);
        f.createStructTc("IDL:Tree:1.0", "Tree", structMembers({{"children", children}}));
        watchTree = p;
        watchChildren = children;
    }
    const int32_t cached = f.count();
    EXPECT_EQ(cached, 4);
    f.shutdown();
    EXPECT_FALSE(f.exists());
    EXPECT_EQ(lng->kind(), kTcFresh);
    EXPECT_EQ(str->kind(), kTcFresh);
    EXPECT_TRUE(watchTree.expired());
    EXPECT_TRUE(watchChildren.expired());

    auto again = prim(tk_long);
    EXPECT_NE(again, lng);
    EXPECT_EQ(again->kind(), tk_long);
    EXPECT_EQ(f.count(), 1);
}

// A cache dropped without shutdown breaks its cycles as well.
TEST_F(TypeCodeCacheTest, DroppingTheCacheFreesItsCycles) {
    std::weak_ptr<cOrbTypeCode> watch;
    {
        TypeCodeCache own;
        auto p = own.createRecursiveTc("IDL:L:1.0");
        own.createStructTc("IDL:L:1.0", "L", structMembers({{"next", own.createSequenceTc(1, p)}}));
        watch = p;
    }
    EXPECT_TRUE(watch.expired());
}

// Labels reach the caller through every level.
TEST_F(TypeCodeCacheTest, AFailureCarriesTheLabelsOfEachLevel) {
    EXPECT_EQ(raisedBy([&] {
                  f.createStructTc("IDL:S:1.0", "S", structMembers({{"9a", prim(tk_long)}}));
              }),
              badParam("Invalid name '9a'", "createStructTc:setRecTc2StructTc:checkName"));
    EXPECT_EQ(
        raisedBy([&] { f.createAliasTc("IDL:A:1.0", "A", f.createExceptionTc("IDL:E:1.0", "E", structMembers({}))); }),
        badParam("Invalid TypeCode 22", "createAliasTc:setRecTc2AliasTc:checkType"));
    EXPECT_EQ(raisedBy([&] { f.createValueTc("IDL:V:1.0", "V", 0, prim(tk_long), valueMembers({})); }),
              badParam("Invalid TypeCode 3", "createValueTc:setRecTc2ValueTc"));
    EXPECT_EQ(raisedBy([&] { f.createValueBoxTc("IDL:B:1.0", "B", nullptr); }),
              platformErr(91, "createValueBoxTc:setRecTc2ValueBoxTc:checkType"));
}

}  // namespace

// The library's own value classes: the boxes CORBA::StringValue and CORBA::WStringValue, the value
// sequences (the RMI-IIOP boxed arrays) and their factories, on streams whose ORB holds a real
// type system: exact octets, the instance a received value fills, identities, labels, and the
// wide-string value sequence's elements on the wire and in an Any.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/TCKind.h"
#include "orb/types/cCBStringValue.h"
#include "orb/types/cCBStringValueVF.h"
#include "orb/types/cCBWStringValue.h"
#include "orb/types/cCBWStringValueSeq.h"
#include "orb/types/cCBWStringValueSeqVF.h"
#include "orb/types/cCBWStringValueVF.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/c_AnySeq.h"
#include "orb/types/c_BooleanSeq.h"
#include "orb/types/c_BooleanSeqVF.h"
#include "orb/types/c_ByteSeq.h"
#include "orb/types/c_ByteSeqVF.h"
#include "orb/types/c_LongSeq.h"
#include "orb/types/c_LongSeqVF.h"
#include "tests/support/ErrorCapture.h"
#include "tests/transport/StreamTesting.h"
#include "tests/types/FakeOrbTypes.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

using ValuePtr = std::shared_ptr<cOrbValueBase>;

// The ids are written out here rather than taken from the classes, so a changed id fails the tests
// instead of changing both sides of a comparison.
const std::string kStringValueId = "IDL:omg.org/CORBA/StringValue:1.0";
const std::string kWStringValueId = "IDL:omg.org/CORBA/WStringValue:1.0";
const std::string kIntArrayId = "RMI:[I:0000000000000000";
const std::string kStringArrayId = "RMI:[Ljava.lang.String;:0000000000000000";
// The low bits of the tag give the frame's form: 02 is a single repository id with no codebase and
// no chunks.
const Octets kOneIdTag = fromHex("7FFFFF02");

// A CDR string from an offset divisible by 4, padded to the next one.
Octets paddedString(const std::string& text) {
    // The length counts the terminating zero. The 23 characters of kIntArrayId give length 24 and
    // 28 octets in all, which needs no padding.
    Octets o = cat({bigEndianLong(static_cast<uint32_t>(text.size() + 1)), Octets(text.begin(), text.end()), {0}});
    // Rounds up to a multiple of 4: kStringValueId has 33 characters, so 4 + 34 = 38 octets grow
    // to 40. The long that follows an id needs this alignment.
    o.resize((o.size() + 3) / 4 * 4, 0);
    return o;
}
// Negative values go out in two's complement, so longAt(-1) is FFFFFFFF, the tag of an
// indirection.
Octets longAt(int32_t v) { return bigEndianLong(static_cast<uint32_t>(v)); }

class Values : public FakeOrbTypes {
protected:
    // Writer and reader are bound to the same orb, so a factory registered in types is seen by the
    // streams of that test.
    std::shared_ptr<cOrbStream> writing(int16_t giop = cOrbStream::kGIOP_1_2) { return newStream(giop, 1024, orb); }
    // An indirection resolves only against values met earlier in the same stream. A test that
    // follows one must keep the returned stream for both reads.
    std::shared_ptr<cOrbStream> reading(const Octets& octets, int16_t giop = cOrbStream::kGIOP_1_2) {
        return loaded(octets, giop, orb);
    }
};

// --- The classes, their ids and their factories ---

struct ValueClass {
    // Serves three purposes: the expected className(), the factory's class name once "VF" is
    // appended, and the suffix of the test's name.
    const char* name;
    std::string id;
    std::function<ValuePtr()> make;
    std::function<std::shared_ptr<cOrbValueFactory>()> factory;  // none for c_AnySeq
};

// Returns the base pointer, so that values of unrelated classes fit the one function type of the
// table.
template <class T>
ValuePtr makeValue() {
    return std::make_shared<T>();
}
template <class F>
std::shared_ptr<cOrbValueFactory> makeFactory() {
    return std::make_shared<F>();
}

// Each row runs through every EveryValueClass test. The nullptr of c_AnySeq becomes an empty
// std::function, which the factory test checks before it calls.
const ValueClass kValueClasses[] = {
    {"cCBStringValue", kStringValueId, makeValue<cCBStringValue>, makeFactory<cCBStringValueVF>},
    {"cCBWStringValue", kWStringValueId, makeValue<cCBWStringValue>, makeFactory<cCBWStringValueVF>},
    {"c_BooleanSeq", "RMI:[Z:0000000000000000", makeValue<c_BooleanSeq>, makeFactory<c_BooleanSeqVF>},
    {"c_ByteSeq", "RMI:[B:0000000000000000", makeValue<c_ByteSeq>, makeFactory<c_ByteSeqVF>},
    {"c_LongSeq", kIntArrayId, makeValue<c_LongSeq>, makeFactory<c_LongSeqVF>},
    {"c_AnySeq", "RMI:[Ljava.lang.Object;:0000000000000000", makeValue<c_AnySeq>, nullptr},
    {"cCBWStringValueSeq", kStringArrayId, makeValue<cCBWStringValueSeq>, makeFactory<cCBWStringValueSeqVF>},
};

class EveryValueClass : public ::testing::TestWithParam<ValueClass> {};

TEST_P(EveryValueClass, OneIdNoBaseIdsUnchunked) {
    const ValuePtr v = GetParam().make();
    EXPECT_EQ(v->getIds(0), GetParam().id);
    // Item 0 is the class's own id and an empty string ends the list of base ids. Negative and
    // extreme indexes must answer empty too, not fail.
    for (int16_t other : {1, 2, -1, INT16_MAX, INT16_MIN}) EXPECT_EQ(v->getIds(other), "") << other;
    // A value that is not custom is written with tag 7FFFFF02 and no chunk lengths, the form all
    // the expected octets below rely on.
    EXPECT_FALSE(v->isCustom());
}

// Nothing is drawn when an object is made; the first call draws the next number of the process's
// counter, and every later call answers it again.
TEST_P(EveryValueClass, UniqueIdIsDrawnOnFirstUseAndStable) {
    // Both objects exist before the counter is read. A number drawn by a constructor would
    // therefore lie below last and fail the comparisons that follow.
    const ValuePtr a = GetParam().make();
    const ValuePtr b = GetParam().make();
    const int32_t last = mZembra::nextUniqueID();
    // b is asked first although a was made first, so numbers follow the order of first use. With
    // last = 10, b gets 11 and a gets 12; the repeated calls draw nothing, so the counter itself
    // gives 13 next. Nothing else in the process may draw a number meanwhile.
    EXPECT_EQ(b->UniqueId(), last + 1);
    EXPECT_EQ(a->UniqueId(), last + 2);
    EXPECT_EQ(b->UniqueId(), last + 1);
    EXPECT_EQ(a->UniqueId(), last + 2);
    EXPECT_EQ(mZembra::nextUniqueID(), last + 3);
}

TEST_P(EveryValueClass, FactoryMakesNewEmptyInstances) {
    if (!GetParam().factory) return;  // c_AnySeq has none
    const auto factory = GetParam().factory();
    EXPECT_EQ(factory->className(), std::string(GetParam().name) + "VF");
    const ValuePtr a = factory->newUninitValue();
    const ValuePtr b = factory->newUninitValue();
    ASSERT_TRUE(a && b);
    // Compares the pointers: a factory that handed out one shared instance would let a second
    // received value overwrite the first.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->className(), GetParam().name);
    EXPECT_EQ(a->getIds(0), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Library, EveryValueClass, ::testing::ValuesIn(kValueClasses),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The boxes ---

struct BoxCase {
    const char* name;
    int16_t giop;
    std::string id;
    std::function<ValuePtr(const std::string&)> box;
    std::function<std::string(const ValuePtr&)> text;
    std::function<std::shared_ptr<cOrbValueFactory>()> factory;
    Octets state;  // of "Hi"
};

template <class Box>
ValuePtr boxOf(const std::string& text) {
    auto b = std::make_shared<Box>();
    b->Value(text);
    return b;
}
// The value must be of class Box: the cast gives null for any other class, and its result is used
// at once.
template <class Box>
std::string textOf(const ValuePtr& v) {
    return std::dynamic_pointer_cast<Box>(v)->Value();
}

// The plain string has the same octets in both GIOP versions, its length 3 counting the zero. The
// wide string differs: length 4 counts octets in 1.2, length 3 counts characters with the zero in
// 1.1. No state is padded, because nothing follows it on the wire.
const BoxCase kBoxes[] = {
    {"StringValue_1_2", cOrbStream::kGIOP_1_2, kStringValueId, boxOf<cCBStringValue>, textOf<cCBStringValue>,
     makeFactory<cCBStringValueVF>, fromHex("00000003 4869 00")},
    {"StringValue_1_1", cOrbStream::kGIOP_1_1, kStringValueId, boxOf<cCBStringValue>, textOf<cCBStringValue>,
     makeFactory<cCBStringValueVF>, fromHex("00000003 4869 00")},
    // Octets and UTF-16 units; before GIOP 1.2, characters with a terminating zero.
    {"WStringValue_1_2", cOrbStream::kGIOP_1_2, kWStringValueId, boxOf<cCBWStringValue>, textOf<cCBWStringValue>,
     makeFactory<cCBWStringValueVF>, fromHex("00000004 0048 0069")},
    {"WStringValue_1_1", cOrbStream::kGIOP_1_1, kWStringValueId, boxOf<cCBWStringValue>, textOf<cCBWStringValue>,
     makeFactory<cCBWStringValueVF>, fromHex("00000003 0048 0069 0000")},
};

// Takes WithParamInterface rather than TestWithParam, since Values already brings in the gtest
// base class and a second copy of it would be ambiguous.
class Box : public Values, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(Box, TravelsAsTagIdAndString) {
    const BoxCase& c = GetParam();
    auto out = writing(c.giop);
    out->writeValue(c.box("Hi"));
    const Octets wire = cat({kOneIdTag, paddedString(c.id), c.state});
    EXPECT_EQ(contents(*out), wire);

    // Into the caller's instance, without a factory: the ids match.
    const ValuePtr handed = c.box("");
    // The handed box starts out empty, so the text checked next can only come from the wire. The
    // same pointer must come back, not an equal copy.
    EXPECT_EQ(reading(wire, c.giop)->readValue(handed), handed);
    EXPECT_EQ(c.text(handed), "Hi");
}

TEST_P(Box, WithoutAnInstanceOnlyThroughItsFactory) {
    const BoxCase& c = GetParam();
    const Octets wire = cat({kOneIdTag, paddedString(c.id), c.state});
    EXPECT_EQ(raisedBy([&] { reading(wire, c.giop)->readValue(nullptr); }),
              systemError(SysEx::MARSHAL, 1, "Need a ValueFactory for " + c.id, "readValue"));
    // The same octets that failed above now succeed in a new stream; only the registration has
    // changed.
    types->registerValueFactory(c.id, c.factory());
    const ValuePtr made = reading(wire, c.giop)->readValue(nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getIds(0), c.id);
    EXPECT_EQ(c.text(made), "Hi");
}

INSTANTIATE_TEST_SUITE_P(Cases, Box, ::testing::ValuesIn(kBoxes), [](const auto& info) { return std::string(info.param.name); });

TEST_F(Values, BoxFailuresCarryTheBoxLabel) {
    // The length announces 9 octets but only 2 follow, so the failure arises inside the string
    // read, below the box's own label.
    const Octets cut = cat({kOneIdTag, paddedString(kStringValueId), fromHex("00000009 4869")});
    auto err = raisedBy([&] { reading(cut)->readValue(std::make_shared<cCBStringValue>()); });
    ASSERT_TRUE(err);
    // A result of 0 from rfind with start position 0 means "begins with". The labels run from the
    // outermost call inwards, and whatever follows the prefix is left open.
    EXPECT_EQ(err->Source.rfind("readValue:StringValue.read:readString", 0), 0u) << err->Source;
    const Octets wideCut = cat({kOneIdTag, paddedString(kWStringValueId), fromHex("00000009 0048")});
    err = raisedBy([&] { reading(wideCut)->readValue(std::make_shared<cCBWStringValue>()); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Source.rfind("readValue:WStringValue.read:readWString", 0), 0u) << err->Source;
}

// --- The value sequences ---

TEST_F(Values, LongSeqIsTagIdCountAndElementsThenAnIndirection) {
    auto seq = std::make_shared<c_LongSeq>();
    seq->Length(2);
    seq->Item(0, 7);
    seq->Item(1, -1);
    auto out = writing();
    out->writeValue(seq);
    out->writeValue(seq);
    const Octets first = cat({kOneIdTag, paddedString(kIntArrayId), longAt(2), longAt(7), longAt(-1)});
    // The first value fills octets 0 to 43, the indirection tag stands at 44 and its offset at 48.
    // Offsets count from their own position, so -48 leads back to the tag at 0.
    const int32_t offsetAt = static_cast<int32_t>(first.size()) + 4;
    // 4 for the tag, 28 for the id, 4 for the count and 8 for the two elements.
    ASSERT_EQ(first.size(), 44u);
    EXPECT_EQ(contents(*out), cat({first, longAt(-1), longAt(-offsetAt)}));

    auto in = reading(contents(*out));
    auto handed = std::make_shared<c_LongSeq>();
    EXPECT_EQ(in->readValue(handed), handed);
    ASSERT_EQ(handed->Length(), 2);
    EXPECT_EQ(handed->Item(0), 7);
    EXPECT_EQ(handed->Item(1), -1);
    // An instance handed in for an indirection is ignored: the earlier object is returned and this
    // one stays empty.
    auto unused = std::make_shared<c_LongSeq>();
    EXPECT_EQ(in->readValue(unused), handed) << "the indirection gives the value read before";
    EXPECT_EQ(unused->Length(), 0);
}

// Two RMI ids match up to the colon that ends the class part, whatever their hashes.
TEST_F(Values, RmiIdWithAnotherHashIsReadIntoTheHandedInstance) {
    const Octets wire = cat({kOneIdTag, paddedString("RMI:[I:1234567890ABCDEF"), longAt(1), longAt(42)});
    auto handed = std::make_shared<c_LongSeq>();
    EXPECT_EQ(reading(wire)->readValue(handed), handed);
    ASSERT_EQ(handed->Length(), 1);
    EXPECT_EQ(handed->Item(0), 42);
    // The registry knows ids exactly (but for case): without an instance this id needs its own.
    types->registerValueFactory(kIntArrayId, std::make_shared<c_LongSeqVF>());
    EXPECT_EQ(raisedBy([&] { reading(wire)->readValue(nullptr); }),
              systemError(SysEx::MARSHAL, 1, "Need a ValueFactory for RMI:[I:1234567890ABCDEF", "readValue"));
}

TEST_F(Values, RegistryWithTheLibrarysFactories) {
    const auto first = std::make_shared<c_LongSeqVF>();
    // Registering returns the factory that was replaced, or null when the id had none.
    EXPECT_EQ(types->registerValueFactory("rmi:[i:0000000000000000", first), nullptr);
    EXPECT_EQ(types->lookupValueFactory(kIntArrayId), first);
    const Octets wire = cat({kOneIdTag, paddedString(kIntArrayId), longAt(1), longAt(5)});
    const auto made = std::dynamic_pointer_cast<c_LongSeq>(reading(wire)->readValue(nullptr));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Item(0), 5);

    const auto second = std::make_shared<c_LongSeqVF>();
    EXPECT_EQ(types->registerValueFactory(kIntArrayId, second), first);
    EXPECT_EQ(types->lookupValueFactory("RMI:[i:0000000000000000"), second);
    // Another class's factory under the same id replaces it too: the registry keeps what it is given.
    EXPECT_EQ(types->registerValueFactory(kIntArrayId, std::make_shared<c_ByteSeqVF>()), second);
    // The received id is not the expected one, so the factory is asked for an instance, and that
    // instance does not support the expected id. With no factory at all the error would be MARSHAL
    // instead.
    EXPECT_EQ(raisedBy([&] { reading(wire)->readValue(std::make_shared<cCBStringValue>()); }),
              systemError(SysEx::BAD_PARAM, 1, "Cannot assign received " + kIntArrayId + " to expected " + kStringValueId,
                          "readValue"));
    // Removal leaves the id without a factory; the ones replaced earlier do not come back.
    types->unregisterValueFactory(kIntArrayId);
    EXPECT_EQ(types->lookupValueFactory(kIntArrayId), nullptr);
    EXPECT_EQ(types->lookupValueFactory(kStringValueId), nullptr);
}

// As a value a sequence is unbounded, whatever bound it had.
TEST_F(Values, BoundaryIsZeroAfterAReadOrWriteAsAValue) {
    // Makes a fresh sequence of two octets with bound 3 for each half of the test, because writing
    // and reading both change the bound of the object itself.
    auto bounded = [&] {
        auto seq = std::make_shared<c_ByteSeq>();
        seq->initByRead(*reading(fromHex("00000002 0102")), 3);
        EXPECT_EQ(seq->Boundary(), 3);
        return seq;
    };
    auto written = bounded();
    auto out = writing();
    out->writeValue(written);
    EXPECT_EQ(written->Boundary(), 0);
    const Octets wire = cat({kOneIdTag, paddedString("RMI:[B:0000000000000000"), fromHex("00000002 0102")});
    EXPECT_EQ(contents(*out), wire);

    auto read = bounded();
    EXPECT_EQ(reading(wire)->readValue(read), read);
    EXPECT_EQ(read->Boundary(), 0);
    // The elements received replace the two already there; they are not appended.
    EXPECT_EQ(read->Length(), 2);
}

TEST_F(Values, SequenceFailuresCarryBothLabels) {
    // The count claims 1000 elements and the data ends there. The error names the count, and its
    // source shows the value layer's label before the class's own.
    const Octets cut = cat({kOneIdTag, paddedString(kIntArrayId), longAt(1000)});
    EXPECT_EQ(raisedBy([&] { reading(cut)->readValue(std::make_shared<c_LongSeq>()); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected seqLen: 1000", "readValue:sequence.read:LongSeq.read"));
    // The one slot is left empty. Here that is an error, whereas an empty slot of a wide-string
    // value sequence goes out as a null value.
    auto any = std::make_shared<c_AnySeq>();
    any->Length(1);
    const auto err = raisedBy([&] { writing()->writeValue(any); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Number, static_cast<int32_t>(0x80040000u | platform::errObjectNotSet));
    EXPECT_EQ(err->Source.rfind("writeValue:sequence.write:AnySeq.write", 0), 0u) << err->Source;
}

// Each element a nested value: an empty slot the null value, a box met before an indirection.
TEST_F(Values, WStringValueSeqElementsAreNestedValuesNullsAndIndirections) {
    auto box = std::make_shared<cCBWStringValue>();
    box->Value("a");
    auto seq = std::make_shared<cCBWStringValueSeq>();
    // Slot 1 is never set, and slots 0 and 2 share one box, so a single write covers a null, a
    // whole value and an indirection.
    seq->Length(3);
    seq->Item(0, box);
    seq->Item(2, box);
    auto out = writing();
    out->writeValue(seq);
    const Octets head = cat({kOneIdTag, paddedString(kStringArrayId), longAt(3)});
    const int32_t boxAt = static_cast<int32_t>(head.size());
    // Length 2 covers the single unit 0061. The zeros after it are alignment for the next long,
    // not a terminator.
    const Octets nested = cat({kOneIdTag, paddedString(kWStringValueId), fromHex("00000002 0061 0000")});
    // The head is 56 octets and the nested box 52, so the null stands at 108, the indirection tag
    // at 112 and the offset at 116. The offset written is 56 - 116 = -60.
    const int32_t offsetAt = boxAt + static_cast<int32_t>(nested.size()) + 4 + 4;
    EXPECT_EQ(contents(*out), cat({head, nested, longAt(0), longAt(-1), longAt(boxAt - offsetAt)}));

    auto back = std::make_shared<cCBWStringValueSeq>();
    // No factory is registered for the box's id, so the sequence itself has to supply the instance
    // that each element is read into.
    EXPECT_EQ(reading(contents(*out))->readValue(back), back);
    ASSERT_EQ(back->Length(), 3);
    ASSERT_TRUE(back->Item(0));
    EXPECT_EQ(back->Item(0)->Value(), "a");
    EXPECT_EQ(back->Item(1), nullptr);
    // Sharing survives the trip: both slots hold one object, not two equal ones.
    EXPECT_EQ(back->Item(2), back->Item(0));
}

// An indirection to a value of another class cannot fill a slot of wide-string values.
TEST_F(Values, WStringValueSeqRefusesAnElementOfAnotherClass) {
    const Octets box = cat({kOneIdTag, paddedString(kStringValueId), fromHex("00000002 7800 0000")});
    const Octets seq = cat({kOneIdTag, paddedString(kStringArrayId), longAt(1), longAt(-1)});
    // The box takes 52 octets and the sequence, up to and including the indirection tag, 60. The
    // offset therefore stands at 112, and -112 leads to the box's tag at 0.
    const int32_t offsetAt = static_cast<int32_t>(box.size() + seq.size());
    auto in = reading(cat({box, seq, longAt(-offsetAt)}));
    // The box has to be read first from this very stream, or the indirection would find nothing
    // and fail for a different reason.
    ASSERT_TRUE(in->readValue(std::make_shared<cCBStringValue>()));
    const auto err = raisedBy([&] { in->readValue(std::make_shared<cCBWStringValueSeq>()); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Number, static_cast<int32_t>(0x80040000u | platform::errTypeMismatch));
    EXPECT_EQ(err->Source, "readValue:sequence.read:CBWStringValueSeq.read");
}

// In an Any of sequence<CORBA::WStringValue> the elements are shared boxes; an empty slot stays
// empty and a value of another class is a type mismatch.
TEST_F(Values, WStringValueSeqInAnAny) {
    // The zeros passed for the wide string and the sequence mean unbounded.
    const auto element = f().createValueBoxTc(kWStringValueId, "WStringValue", f().createWstringTc(0));
    const auto type = f().createSequenceTc(0, element);
    auto box = std::make_shared<cCBWStringValue>();
    box->Value("z");
    cCBWStringValueSeq seq;
    seq.Length(2);
    seq.Item(1, box);
    auto any = anyOfType(type);
    // The Any gets its length before the elements go in, matching the two slots of seq.
    any->seqSetLength(2);
    seq.insertIntoAny(any);
    any->setPos(1);
    // Position 1 is the second element, counted from zero. It is the same pointer, so a later
    // change to the box would show through the Any as well.
    EXPECT_EQ(any->getVal(), box);

    // Inserting and reading move the Any's position, so it goes back to the start before the
    // elements are read.
    any->rewind();
    cCBWStringValueSeq back;
    // The sequence is given its length beforehand, and initByAny then fills those slots.
    back.Length(2);
    back.initByAny(any);
    EXPECT_EQ(back.Item(0), nullptr);
    EXPECT_EQ(back.Item(1), box);

    any->rewind();
    // Overwrites the empty first element with a box of the other string class. The second rewind
    // makes the next read begin at that element.
    any->insertVal(std::make_shared<cCBStringValue>());
    any->rewind();
    const auto err = raisedBy([&] { back.initByAny(any); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Number, static_cast<int32_t>(0x80040000u | platform::errTypeMismatch));
    EXPECT_EQ(err->Source, "initByAny");
}

}  // namespace

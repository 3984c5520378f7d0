// The description against the C++ classes: for every class the library builds, its members in
// type-library order as member pointers, so that a member renamed, dropped or given another
// number of parameters on either side fails here. A class built later gets its table then.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "orb/zembra.h"
#include "orb/typelib/ClassFactory.h"
#include "orb/typelib/TypeLibrary.h"

namespace zembra::typelib {
namespace {

// Parameters of a member function, however qualified.
template <class F>
struct Arity;
// The class parameter C is free, so a member inherited from a base still matches: its pointer then
// names the base instead of the table's class. The primary template has no definition, so a
// pointer that fits no specialization, such as one to a data member or a static function, stops
// the build instead of yielding a wrong count.
template <class R, class C, class... A>
struct Arity<R (C::*)(A...)> : std::integral_constant<int, sizeof...(A)> {};
// A const qualifier is part of the member function's type, so const members need a match of their
// own. Parameters with default arguments are counted like the others, since a default is not part
// of the type: a member declared as f(int a, int b = 0) has arity 2.
template <class R, class C, class... A>
struct Arity<R (C::*)(A...) const> : std::integral_constant<int, sizeof...(A)> {};
// Since C++17 noexcept belongs to the function type as well, which is why the plain and the const
// form each have a noexcept twin. Without these two, adding noexcept to a listed member would
// break the build of its table.
template <class R, class C, class... A>
struct Arity<R (C::*)(A...) noexcept> : std::integral_constant<int, sizeof...(A)> {};
template <class R, class C, class... A>
struct Arity<R (C::*)(A...) const noexcept> : std::integral_constant<int, sizeof...(A)> {};

// Takes the pointer only to deduce F from it; the value itself is not used. Deduction needs a
// single candidate, so an overloaded name cannot be passed directly and has to go through ZM_AS.
template <class F>
constexpr int arityOf(F) {
    return Arity<F>::value;
}

// A member function of C of type F (which carries its own const), to pick one of an overload set.
template <class C, class F>
using MemFn = F C::*;

// Below zero so that it cannot coincide with a real count, as the size of a parameter pack starts
// at 0.
constexpr int kPending = -1;

// One line of a table, compared by position with the description's member at the same index. It
// has to stay an aggregate with existsNow last and defaulted, because ZM, ZM_AS and ZM_NAMED
// initialize just the first two fields.
struct Row {
    std::string name;
    int arity;              // kPending: described, not built yet
    bool existsNow = false;  // for a pending row: the member has appeared since
};

// Inside a table, T is the class.
#define ZM(member) Row{#member, arityOf(&T::member)}
// The cast picks one overload by its full signature. ZM_AS(Length, void(int32_t)) turns &T::Length
// into a void (T::*)(int32_t) and gives arity 1, while int32_t() const picks the reading form with
// arity 0. A changed return or parameter type in such a row therefore fails at compile time, where
// a plain ZM row notices only the count at run time. The variadic part keeps a signature whole
// even if it has a comma outside parentheses, as in a template argument list.
#define ZM_AS(member, ...) Row{#member, arityOf(static_cast<MemFn<T, __VA_ARGS__>>(&T::member))}
// For a described name that C++ cannot use as an identifier: the row carries the described name as
// text and takes its arity from the member spelled differently. ZM would stringize the C++
// spelling, and the name comparison would fail.
#define ZM_NAMED(name, member) Row{name, arityOf(&T::member)}
#define ZM_PENDING(member) \
    Row{#member, kPending, []<class U>() { return requires { &U::member; }; }.template operator()<T>()}

// The rows for system exceptions and TypeCode getters are generated from the shared lists, so an
// entry added to one of those lists appears here by itself and the test then fails until the
// description has it too.
std::vector<Row> rowsZembra() {
    using T = cZembra;
    // Each generated row ends with its own comma, hence none after the list macros. The exception
    // list is expanded twice instead of once with both rows, because the order matters: first the
    // ITF_E_ members of the whole list, then its raise members. For an entry with NAME X and
    // MEMBER Y the first pass gives ITF_E_X_NO and the second raiseY.
    return {
        ZM(getNextUniqueID), ZM(init), ZM(defaultOrb), ZM(logException), ZM(logErr), ZM(logMsg), ZM(ErrRaise),
        ZM(ErrReraise), ZM(ErrSave), ZM(ErrLoad), ZM(ErrMsgBox), ZM(ErrToDll), ZM(ErrOfDll), ZM(MinorOMGVMCID),
        ZM(CompletedYES), ZM(CompletedNO), ZM(CompletedMAYBE),
#define ZEMBRA_ROW_ITF(NAME, MEMBER, ITF) ZM(ITF_E_##NAME##_NO),
        ZEMBRA_SYSTEM_EXCEPTIONS(ZEMBRA_ROW_ITF)
#undef ZEMBRA_ROW_ITF
#define ZEMBRA_ROW_RAISE(NAME, MEMBER, ITF) ZM(raise##MEMBER),
        ZEMBRA_SYSTEM_EXCEPTIONS(ZEMBRA_ROW_RAISE)
#undef ZEMBRA_ROW_RAISE
        ZM(raiseUserEx), ZM(getException), ZM(ErrIsSystemEx), ZM(ErrIsUserEx),
#define ZEMBRA_ROW_TC(NAME, KIND) ZM(NAME),
        ZEMBRA_TC_GETTERS(ZEMBRA_ROW_TC)
#undef ZEMBRA_ROW_TC
    };
}

// These rows belong to cOrbException alone; the tables of the exceptions built on
// rowsStandardException do not repeat them.
std::vector<Row> rowsException() {
    using T = cOrbException;
    return {ZM(TypeId), ZM(Source), ZM(Description), ZM(addInfos), ZM(initByRead), ZM(writeMe)};
}

// Shared by the exception classes whose described members are the same. T is the template
// parameter here, so the ZM macros need no alias; a class that gains a member of its own needs a
// separate table.
template <class T>
std::vector<Row> rowsStandardException() {
    return {ZM(thisOrbException), ZM(initByAny), ZM(insertIntoAny)};
}

// The order runs from left to right and then down; the columns are only layout. C++ members that
// the description does not list get no row, as with typeCodeTable, valueTable and repIdTable,
// since an extra row would already fail the length check.
std::vector<Row> rowsStream() {
    using T = cOrbStream;
    return {
        ZM(initStream),      ZM(isInitialized),     ZM(destroy),         ZM(getTCSC),
        ZM(getTCSW),         ZM(sendGIOPToReadAgain), ZM(writeGIOPHead), ZM(sendGIOPToSocket),
        ZM(sendToIOR),       ZM(recvFromIOR),       ZM(recvGIOPFromSocket), ZM(isComplete),
        ZM(addFragment),     ZM(getGIOPVersion),    ZM(littleEndian),    ZM(getPos),
        ZM(setPos),          ZM(Available),         ZM(readSkip),        ZM(readEncapOpen),
        ZM(readEncapClose),  ZM(readOctet),         ZM(readOctets),      ZM(readSeqOctet),
        ZM(readAny),         ZM(readBoolean),       ZM(readChar),        ZM(readChars),
        ZM(readWchar),       ZM(readShort),         ZM(readUshort),      ZM(readLong),
        ZM(readUlong),       ZM(readLonglong),      ZM(readUlonglong),   ZM(readFloat),
        ZM(readDouble),      ZM(readLongdouble),    ZM(readString),      ZM(readWString),
        ZM(readObject),      ZM(readValue),         ZM(readAbstract),    ZM(readTypeCode),
        ZM(readAlign),       ZM(writeAlign),        ZM(writeEnsure),     ZM(writeSkip),
        ZM(writeEncapOpen),  ZM(writeEncapClose),   ZM(writeOctet),      ZM(writeOctets),
        ZM(writeSeqOctet),   ZM(writeAny),          ZM(writeBoolean),    ZM(writeChar),
        ZM(writeChars),      ZM(writeWchar),        ZM(writeShort),      ZM(writeUshort),
        ZM(writeLong),       ZM(writeUlong),        ZM(writeLonglong),   ZM(writeUlonglong),
        ZM(writeFloat),      ZM(writeDouble),       ZM(writeLongdouble), ZM(writeString),
        ZM(writeWString),    ZM(writeObject),       ZM(writeValue),      ZM(writeAbstract),
        ZM(writeTypeCode),   ZM(writeStream),       ZM(dumpBuffer),
    };
}

// The names are resolved against the alias T, so a table copied for another class must change this
// line, or it will check the wrong class.
std::vector<Row> rowsLongdouble() {
    using T = cOrblongdouble;
    return {ZM(getBytes), ZM(setBytes)};
}

std::vector<Row> rowsSocket() {
    using T = cOrbSocket;
    return {
        ZM(initTermAll), ZM(getHostName),  ZM(openSocket),     ZM(isOpen),      ZM(closeSocket), ZM(socketFd),
        ZM(socketHost),  ZM(socketPort),   ZM(connectSocket),  ZM(initConnect), ZM(isOutgoing),  ZM(termConnect),
        ZM(sendBuffer),  ZM(sendString),   ZM(recvBuffer),     ZM(recvCurrentLen), ZM(recvBufall), ZM(recvString),
        ZM(initBind),    ZM(startListen),  ZM(isListen),       ZM(termBind),    ZM(initAccept),  ZM(isIncoming),
        ZM(termAccept),  ZM(recvWait),
    };
}

std::vector<Row> rowsImpl() {
    using T = cOrbImpl;
    // A property that can be read and written is two members of the same name, the reading form
    // first. OnewayRebind thus takes two neighbouring rows with arities 0 and 1; swapping them
    // would leave the names equal but fail both counts.
    return {
        ZM(getNextReqId), ZM(stringToObject), ZM(objectToString), ZM(ConnOCIdAlloc), ZM(ConnOCIdFree), ZM(ConnGet),
        ZM(ConnClose), ZM(ConnReqWait), ZM(localHost), ZM(init), ZM(id), ZM(getLogFile), ZM(getLogLevel),
        ZM(logException), ZM(logErr), ZM(logMsg), ZM(registerInitRefStr), ZM(registerInitialReference),
        ZM(listInitialServices), ZM(resolveInitialReferences), ZM(createPrimitiveTc), ZM(createStructTc),
        ZM(createUnionTc), ZM(createEnumTc), ZM(createAliasTc), ZM(createExceptionTc), ZM(createInterfaceTc),
        ZM(createStringTc), ZM(createWstringTc), ZM(createFixedTc), ZM(createSequenceTc),
        ZM(createRecursiveSequenceTc), ZM(createArrayTc), ZM(createValueTc), ZM(createValueBoxTc),
        ZM(createNativeTc), ZM(getCachedTc), ZM(getRecursiveTc), ZM(createRecursiveTc),
        ZM(createAbstractInterfaceTc), ZM(createLocalInterfaceTc), ZM(createComponentTc), ZM(createHomeTc),
        ZM(createEventTc), ZM(connect), ZM(disconnect), ZM(run), ZM(workPending), ZM(performWork), ZM(shutdown),
        ZM(destroy),
        ZM_AS(OnewayRebind, bool() const), ZM_AS(OnewayRebind, void(bool)),
        ZM_AS(RelativeRoundtripTimeout, int32_t() const), ZM_AS(RelativeRoundtripTimeout, void(int32_t)),
        ZM_AS(RelativeConnReuseTimeout, int32_t() const), ZM_AS(RelativeConnReuseTimeout, void(int32_t)),
        ZM(VisiWorkaround), ZM(registerValueFactory), ZM(unregisterValueFactory), ZM(lookupValueFactory),
    };
}

std::vector<Row> rowsObjRef() {
    using T = cOrbObjRef;
    return {
        ZM(releaseMe), ZM(initByIOR), ZM(writeMe), ZM(Orb), ZM(TypeId), ZM(TypeIdFw), ZM(ObjRefFw),
        ZM(selectIIOPProfile), ZM(unselectProfile), ZM(objectKey), ZM(objectKeyFw), ZM(IIOPAddress),
        ZM(IIOPAddressFw), ZM(IIOPVersion), ZM(IIOPVersionFw), ZM(SNCSC), ZM(SNCSCFw), ZM(SNCSW), ZM(SNCSWFw),
        ZM(TCSCFw), ZM(TCSWFw), ZM(isNil), ZM(isA), ZM(narrow), ZM(nonExistent), ZM(setRebindMode), ZM(Request),
        ZM(invokeLocateReqst), ZM(invokeReqst),
    };
}

std::vector<Row> rowsRequest() {
    using T = cOrbRequest;
    // NextRequest is overloaded and needs its two signatures spelled out. The member described as
    // delete is called delete_ in C++, where delete is a keyword.
    return {
        ZM_AS(NextRequest, std::shared_ptr<cOrbRequest>() const),
        ZM_AS(NextRequest, void(const std::shared_ptr<cOrbRequest>&)),
        ZM(initInRequest), ZM(replyRequest), ZM(initOutRequest), ZM(isInitialized), ZM(isIncoming), ZM(isOutgoing),
        ZM_NAMED("delete", delete_), ZM(getTarget), ZM(Operation), ZM(ResponseExpected), ZM(ResponseFlags),
        ZM(ReqId), ZM(InArg), ZM(ReqstBodyPos), ZM(invokeReqst), ZM(setRes), ZM(isRes), ZM(getResType), ZM(OutRes),
    };
}

std::vector<Row> rowsSkeleton() {
    using T = cOrbSkeleton;
    // The reading form of ObjRef is not const, unlike those in the other tables, and the signature
    // must say so: with const added, the cast would find no matching overload.
    return {
        ZM(TypeId),
        ZM_AS(ObjRef, std::shared_ptr<cOrbObjRef>()),
        ZM_AS(ObjRef, void(const std::shared_ptr<cOrbObjRef>&)),
        ZM(execute),
    };
}

std::vector<Row> rowsObject() {
    using T = cOrbObject;
    return {ZM(setObjRef), ZM(getObjRef), ZM(getId)};
}

std::vector<Row> rowsAny() {
    using T = cOrbAny;
    return {
        ZM(initByReadValue),  ZM(initByDefaultValue), ZM(initByAnyValue),  ZM(writeValue),
        ZM(getType),          ZM(getOrigType),        ZM(setPos),          ZM(rewind),
        ZM(nextPos),          ZM(componentCount),     ZM(currentComponent), ZM(copy),
        ZM(insertBoolean),    ZM(insertOctet),        ZM(insertChar),      ZM(insertShort),
        ZM(insertUshort),     ZM(insertLong),         ZM(insertUlong),     ZM(insertFloat),
        ZM(insertDouble),     ZM(insertString),       ZM(insertReference), ZM(insertTypecode),
        ZM(insertLonglong),   ZM(insertUlonglong),    ZM(insertLongdouble), ZM(insertWchar),
        ZM(insertWstring),    ZM(insertAny),          ZM(insertVal),       ZM(insertAbstract),
        ZM(getBoolean),       ZM(getOctet),           ZM(getChar),         ZM(getShort),
        ZM(getUshort),        ZM(getLong),            ZM(getUlong),        ZM(getFloat),
        ZM(getDouble),        ZM(isString),           ZM(getString),       ZM(getReference),
        ZM(getTypecode),      ZM(getLonglong),        ZM(getUlonglong),    ZM(getLongdouble),
        ZM(getWchar),         ZM(getWstring),         ZM(getAny),          ZM(getVal),
        ZM(getAbstract),      ZM(seqGetLength),       ZM(seqSetLength),    ZM(unionGetDiscriminator),
        ZM(unionSetDiscriminator), ZM(unionSetToDefaultMember), ZM(unionSetToNoActiveMember),
        ZM(unionHasNoActiveMember), ZM(unionMember),
    };
}

std::vector<Row> rowsTypeCode() {
    using T = cOrbTypeCode;
    return {
        ZM(destroy),           ZM(setRecTc2StructTc),    ZM(setRecTc2UnionTc),
        ZM(setRecTc2EnumTc),   ZM(setRecTc2AliasTc),     ZM(setRecTc2ExceptionTc),
        ZM(setRecTc2InterfaceTc), ZM(setRecTc2ValueTc),  ZM(setRecTc2ValueBoxTc),
        ZM(setRecTc2NativeTc), ZM(setRecTc2AbstractInterfaceTc), ZM(setRecTc2LocalInterfaceTc),
        ZM(getOrigType),       ZM(equal),                ZM(equivalent),
        ZM(getCompactTypecode), ZM(kind),                ZM(id),
        ZM(name),              ZM(memberCount),          ZM(memberName),
        ZM(memberType),        ZM(memberLabel),          ZM(discriminatorType),
        ZM(defaultIndex),      ZM(Length),               ZM(contentType),
        ZM(fixedDigits),       ZM(fixedScale),           ZM(memberVisibility),
        ZM(typeModifier),      ZM(concreteBaseType),
    };
}

std::vector<Row> rowsIDLType() {
    using T = cCBIDLType;
    return {ZM(defKind), ZM(typeProp), ZM(destroy)};
}

// Every sequence class has the same members over its own element type.
template <class Seq>
std::vector<Row> rowsSequence() {
    using T = Seq;
    using E = typename Seq::Elem;
    // With E taken from the sequence, one table serves the different element types. Reading an
    // item takes the index, arity 1; writing takes the index and the element, arity 2. The
    // signatures with E also make the build fail if Elem and the type Item uses drift apart.
    return {
        ZM_AS(Length, int32_t() const), ZM_AS(Length, void(int32_t)), ZM(Boundary),
        ZM_AS(Item, E(int32_t) const), ZM_AS(Item, void(int32_t, const E&)),
        ZM(getItems), ZM(setItems),
        // The value sequences also have the value members of these names.
        ZM_AS(initByRead, void(cOrbStream&, int32_t)), ZM_AS(writeMe, void(cOrbStream&, int32_t)),
        ZM(initByAny), ZM(insertIntoAny),
    };
}

// The members the three member records share, in their order, around the union's label.
#define ZEMBRA_RECORD_NAME ZM_AS(name, std::string() const), ZM_AS(name, void(const std::string&))
// Expands to four rows without a trailing comma, so the user of the macro adds it. T and the ZM
// macros are resolved where the macro is used, which means inside a function that defines T and
// before the #undef lines further down.
#define ZEMBRA_RECORD_TYPE                                                                          \
    ZM_AS(p_type, std::shared_ptr<cOrbTypeCode>() const),                                         \
        ZM_AS(p_type, void(const std::shared_ptr<cOrbTypeCode>&)),                                \
        ZM_AS(type_def, std::shared_ptr<cCBIDLType>() const),                                      \
        ZM_AS(type_def, void(const std::shared_ptr<cCBIDLType>&))
#define ZEMBRA_RECORD_TAIL ZM(initByRead), ZM(writeMe), ZM(initByAny), ZM(insertIntoAny)

// Ten rows: two for the name, four for the types and four for the tail.
std::vector<Row> rowsStructMember() {
    using T = cCBStructMember;
    return {ZEMBRA_RECORD_NAME, ZEMBRA_RECORD_TYPE, ZEMBRA_RECORD_TAIL};
}

std::vector<Row> rowsUnionMember() {
    using T = cCBUnionMember;
    // The label pair comes at indexes 2 and 3, between the name and the types, which is why the
    // shared rows are split into three macros. That makes twelve rows in all.
    return {ZEMBRA_RECORD_NAME, ZM_AS(label, std::shared_ptr<cOrbAny>() const),
            ZM_AS(label, void(const std::shared_ptr<cOrbAny>&)), ZEMBRA_RECORD_TYPE, ZEMBRA_RECORD_TAIL};
}

std::vector<Row> rowsValueMember() {
    using T = cCBValueMember;
    // Six rows for id, defined_in and version follow the name, and the access pair stands between
    // the types and the tail: 2 + 6 + 4 + 2 + 4 = 18 rows.
    return {ZEMBRA_RECORD_NAME,
            ZM_AS(id, std::string() const),
            ZM_AS(id, void(const std::string&)),
            ZM_AS(defined_in, std::string() const),
            ZM_AS(defined_in, void(const std::string&)),
            ZM_AS(version, std::string() const),
            ZM_AS(version, void(const std::string&)),
            ZEMBRA_RECORD_TYPE,
            ZM_AS(access, int16_t() const),
            ZM_AS(access, void(int16_t)),
            ZEMBRA_RECORD_TAIL};
}

#undef ZEMBRA_RECORD_NAME
#undef ZEMBRA_RECORD_TYPE
#undef ZEMBRA_RECORD_TAIL

// Used for both cCBStringValue and cCBWStringValue, so Value has to keep std::string in the wide
// class too; another string type there would no longer compile.
template <class Box>
std::vector<Row> rowsStringValue() {
    using T = Box;
    return {ZM_AS(Value, std::string() const), ZM_AS(Value, void(const std::string&))};
}

// A factory has no members of its own.
std::vector<Row> rowsFactory() { return {}; }

// The factory refuses this class and the next two as interfaces, yet their members are compared
// like those of the classes it makes.
std::vector<Row> rowsValueBase() {
    using T = cOrbValueBase;
    return {ZM(UniqueId), ZM(initByRead), ZM(writeMe), ZM(getIds), ZM(isCustom)};
}

std::vector<Row> rowsAbstractBase() {
    using T = cOrbAbstractBase;
    return {ZM(isObjRef)};
}

std::vector<Row> rowsValueFactory() {
    using T = cOrbValueFactory;
    return {ZM(newUninitValue)};
}

#undef ZM
#undef ZM_AS
#undef ZM_NAMED
#undef ZM_PENDING

using C = ClassId;

// Every class that exists in C++ and its table.
const std::map<ClassId, std::function<std::vector<Row>()>>& builtClasses() {
    // Built on the first call and kept, so the returned reference stays valid. It holds the table
    // functions, not the rows, and each test builds its own. An id entered twice would keep just
    // its first table, as the map ignores the later entry. An interface class has to be entered
    // here by hand: the cover test asks for tables by way of creatableClasses, which leaves
    // interfaces out.
    static const std::map<ClassId, std::function<std::vector<Row>()>> m = {
        {C::cZembra, rowsZembra},
        {C::cOrbException, rowsException},
        {C::cOrbInvalidName, rowsStandardException<cOrbInvalidName>},
        {C::cOrbTypeCodeBadKind, rowsStandardException<cOrbTypeCodeBadKind>},
        {C::cOrbTypeCodeBounds, rowsStandardException<cOrbTypeCodeBounds>},
        {C::cOrbStream, rowsStream},
        {C::cOrblongdouble, rowsLongdouble},
        {C::cOrbSocket, rowsSocket},
        {C::cOrbImpl, rowsImpl},
        {C::cOrbObjRef, rowsObjRef},
        {C::cOrbRequest, rowsRequest},
        {C::cOrbSkeleton, rowsSkeleton},
        {C::cOrbObject, rowsObject},
        {C::cCBIDLType, rowsIDLType},
        {C::cOrbTypeCode, rowsTypeCode},
        {C::cOrbAny, rowsAny},
        {C::cCBStructMember, rowsStructMember},
        {C::cCBUnionMember, rowsUnionMember},
        {C::cCBValueMember, rowsValueMember},
        {C::c_StringSeq, rowsSequence<c_StringSeq>},
        {C::c_WstringSeq, rowsSequence<c_WstringSeq>},
        {C::c_BooleanSeq, rowsSequence<c_BooleanSeq>},
        {C::c_ByteSeq, rowsSequence<c_ByteSeq>},
        {C::c_CharSeq, rowsSequence<c_CharSeq>},
        {C::c_IntegerSeq, rowsSequence<c_IntegerSeq>},
        {C::c_WcharSeq, rowsSequence<c_WcharSeq>},
        {C::c_LongSeq, rowsSequence<c_LongSeq>},
        {C::c_SingleSeq, rowsSequence<c_SingleSeq>},
        {C::c_DoubleSeq, rowsSequence<c_DoubleSeq>},
        {C::c_VariantSeq, rowsSequence<c_VariantSeq>},
        {C::c_LongdoubleSeq, rowsSequence<c_LongdoubleSeq>},
        {C::c_AnySeq, rowsSequence<c_AnySeq>},
        {C::cCBWStringValueSeq, rowsSequence<cCBWStringValueSeq>},
        {C::cCBStructMemberSeq, rowsSequence<cCBStructMemberSeq>},
        {C::cCBUnionMemberSeq, rowsSequence<cCBUnionMemberSeq>},
        {C::cCBValueMemberSeq, rowsSequence<cCBValueMemberSeq>},
        {C::cCBStringValue, rowsStringValue<cCBStringValue>},
        {C::cCBWStringValue, rowsStringValue<cCBWStringValue>},
        {C::c_ByteSeqVF, rowsFactory},
        {C::c_BooleanSeqVF, rowsFactory},
        {C::c_LongSeqVF, rowsFactory},
        {C::cCBStringValueVF, rowsFactory},
        {C::cCBWStringValueVF, rowsFactory},
        {C::cCBWStringValueSeqVF, rowsFactory},
        {C::cOrbValueBase, rowsValueBase},
        {C::cOrbAbstractBase, rowsAbstractBase},
        {C::cOrbValueFactory, rowsValueFactory},
    };
    return m;
}

// Converted to int to match Row::arity, which is signed because of kPending.
int describedArity(const Member& m) { return static_cast<int>(m.params.size()); }

class DescriptionDrift : public ::testing::TestWithParam<ClassId> {};

// Runs once for each class with a table, so drift in one class does not hide drift in another.
TEST_P(DescriptionDrift, MembersInOrderWithTheirParameterCounts) {
    const ClassDesc& c = classDesc(GetParam());
    // The first call fetches the map and the last pair of parentheses runs the table function
    // found in it. at() finds its key because the parameters come from builtIds, which reads the
    // same map.
    const std::vector<Row> rows = builtClasses().at(GetParam())();
    // Must be fatal: the loop indexes c.members up to rows.size(), which would run past the end if
    // the description were shorter.
    ASSERT_EQ(rows.size(), c.members.size()) << c.name << ": the C++ table and the description differ in length";
    for (size_t i = 0; i < rows.size(); ++i) {
        const Member& m = c.members[i];
        const Row& r = rows[i];
        // Not fatal, so the remaining members are still checked. A renamed member gives one name
        // failure; two neighbours exchanged give two, at adjacent indexes.
        EXPECT_EQ(r.name, m.name) << c.name << " member " << i;
        // A pending row is held to its name and position only. Its arity of -1 could not equal a
        // described count, so the comparison below has to be skipped.
        if (r.arity == kPending) {
            EXPECT_FALSE(r.existsNow) << c.name << "::" << r.name << " exists now: give it its row";
            continue;
        }
        // For the row that writes Item both sides must give 2. The kind is printed because the
        // reading and writing forms share a name and the message could not otherwise tell them
        // apart.
        EXPECT_EQ(r.arity, describedArity(m)) << c.name << "::" << m.name << " (" << kindName(m.kind) << ")";
    }
}

// Derived from the map, so a new entry there gets its test without a second list to maintain.
std::vector<ClassId> builtIds() {
    std::vector<ClassId> ids;
    for (const auto& [id, rows] : builtClasses()) ids.push_back(id);
    return ids;
}

// The class name becomes the end of the test's name, as in
// Built/DescriptionDrift.MembersInOrderWithTheirParameterCounts/cOrbStream, so one class can be
// run with a filter. GoogleTest requires these names to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Built, DescriptionDrift, ::testing::ValuesIn(builtIds()),
                         [](const auto& info) { return std::string(classDesc(info.param).name); });

// The factory makes exactly the classes that have a table here (and the interfaces have theirs).
TEST(DescriptionDriftCover, EveryClassTheFactoryMakesHasItsTable) {
    // First direction: a class that becomes creatable without an entry in builtClasses fails here,
    // where the parameterized test would simply not run for it.
    for (ClassId id : creatableClasses())
        EXPECT_TRUE(builtClasses().contains(id)) << classDesc(id).name << " is made by the factory but has no table";
    // Second direction: a table must belong to a class the factory makes or to an interface. The
    // role is needed as the alternative because canCreate is false for interfaces such as
    // cOrbSkeleton.
    for (const auto& [id, rows] : builtClasses())
        EXPECT_TRUE(canCreate(id) || classDesc(id).role == Role::Interface)
            << classDesc(id).name << " has a table but the factory does not make it";
}

}  // namespace
}  // namespace zembra::typelib

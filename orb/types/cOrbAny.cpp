// The Any's values: read from a stream, set to the defaults of a type, written. Each init builds
// the new value aside and takes it over only when it is complete, so a failure leaves the Any
// as it was.

#include "orb/types/cOrbAny.h"

#include <utility>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "orb/transport/cOrblongdouble.h"
#include "orb/types/HeldAnyValue.h"
#include "orb/types/TCKind.h"
#include "orb/types/TypeNesting.h"
#include "orb/types/cOrbTypeCode.h"

namespace zembra {
namespace {

// Moves the value of an Any between a CDR stream, a set of type defaults and the Any's own fields,
// with the kind of the original type choosing the field and the stream call. Reading runs from
// initByReadValue through readFresh to readBody, defaults from initByDefaultValue through
// defaultFrom to defaultBody, and both go through start and finish in takeOver. Composite kinds
// recurse, one Any per component, unless a sequence or array is kept whole in held_. Writing
// follows the same kinds in the same order of octets. Nesting depth and component totals are
// shared by the whole recursion, not kept per Any.
[[noreturn]] void notImplemented() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }

// Values that neither travel nor are read: a Principal, a fixed, a value, a native, an abstract
// or local interface.
constexpr TCKindSet kNoWireValue{tk_Principal,          tk_fixed,          tk_value, tk_value_box, tk_native,
                                 tk_abstract_interface, tk_local_interface};

// Detail text for errors about a kind; kind 5 gives "TC.kind = 5".
std::string kindDetail(int32_t kind) { return "TC.kind = " + std::to_string(kind); }

// Makes a new TypeCode on each call, so no two default values share one.
std::shared_ptr<cOrbTypeCode> nullTypeCode() {
    auto tc = std::make_shared<cOrbTypeCode>();
    tc->init2PrimitiveTc("T#0", tk_null);
    return tc;
}

// The same budget for defaults, which take no octets.
void checkDefaults(int64_t& made, int64_t count) {
    // The sum is taken in 64 bits, so adding a 32-bit count to the total cannot wrap. A negative
    // count is refused as well, and made is left unchanged on failure.
    if (count < 0 || made + count > kMaxComponents)
        mZembra::raiseSys(SysEx::IMP_LIMIT, 0, CompletedNO, "Too many components: " + std::to_string(count));
    made += count;
}

}  // namespace

cOrbAny::cOrbAny() = default;
cOrbAny::~cOrbAny() = default;

// Clears only the type, the component state and held_. The scalar, string and object fields keep
// what they have, so it must run on a newly made Any; readFresh and defaultFrom both see to that,
// and the defaults rely on it.
void cOrbAny::start(const std::shared_ptr<cOrbTypeCode>& oTC) {
    oOrigType_ = platform::deref(oTC).getOrigType(0);
    // The switches below go by the original type's kind, while oType_ later receives the type as
    // the caller gave it.
    lKind_ = oOrigType_->kind();
    lCompCount_ = 0;
    lCurPos_ = -1;
    aComponents_.clear();
    held_.reset();
}

// Makes count empty slots and puts the position on the first, or at -1 when there is none. The
// count must have been checked before: a negative one would become a huge size_t in the cast.
void cOrbAny::sizeComponents(int32_t count) {
    aComponents_.assign(static_cast<size_t>(count), nullptr);
    lCompCount_ = count;
    lCurPos_ = count > 0 ? 0 : -1;
}

// --- Reading ---

void cOrbAny::takeOver(cOrbAny& next) noexcept {
    std::swap(oType_, next.oType_);
    std::swap(oOrigType_, next.oOrigType_);
    std::swap(lKind_, next.lKind_);
    std::swap(lCompCount_, next.lCompCount_);
    std::swap(lCurPos_, next.lCurPos_);
    std::swap(bBoolean_, next.bBoolean_);
    std::swap(byOctet_, next.byOctet_);
    std::swap(iShort_, next.iShort_);
    std::swap(lLong_, next.lLong_);
    std::swap(fFloat_, next.fFloat_);
    std::swap(dDouble_, next.dDouble_);
    std::swap(sString_, next.sString_);
    std::swap(oObject_, next.oObject_);
    std::swap(oObjRef_, next.oObjRef_);
    std::swap(vLonglong_, next.vLonglong_);
    std::swap(aComponents_, next.aComponents_);
    std::swap(held_, next.held_);
}

void cOrbAny::initByReadValue(const std::shared_ptr<cOrbTypeCode>& oTC, cOrbStream& oIn) {
    labeled("initByReadValue", [&] {
        NestingScope scope(oIn.typeState().depth, NestingUse::Read);
        // Only the outermost read starts the totals at zero. A read nested in another on the same
        // stream goes on adding to them, so splitting a value into many nested parts does not get
        // it a new budget.
        if (scope.outermost()) oIn.typeState().components = oIn.typeState().freeComponents = 0;
        cOrbAny next;
        next.readFresh(oTC, oIn);
        takeOver(next);
    });
}

void cOrbAny::readFresh(const std::shared_ptr<cOrbTypeCode>& oTC, cOrbStream& oIn) {
    start(oTC);
    // Only sequences and arrays are held: the test here keeps the other kinds' reads short.
    if (lKind_ == tk_sequence || lKind_ == tk_array) held_ = HeldAnyValue::readFrom(oOrigType_, oIn);
    // When nothing is held, readBody reads the value from its first octet, including a sequence's
    // count.
    if (held_) {
        lCompCount_ = held_->topCount();
        // An array has position 0 even with no elements, an empty sequence has -1; readBody keeps
        // the same rule for values that are not held.
        lCurPos_ = lKind_ == tk_array || lCompCount_ > 0 ? 0 : -1;
    } else {
        readBody(oIn);
    }
    oType_ = oTC;
}

// Reads the kinds that fit one field of the Any. It returns false with nothing read for the
// others, and readBody then goes on to its own switch. The bound matters for strings and wide
// strings only.
bool cOrbAny::readSlot(cOrbStream& oIn, int32_t bound) {
    switch (lKind_) {
        case tk_null:
        case tk_void:
            return true;
        case tk_short:
            iShort_ = oIn.readShort();
            return true;
        case tk_long:
            lLong_ = oIn.readLong();
            return true;
        case tk_ushort:
            iShort_ = oIn.readUshort();
            return true;
        case tk_ulong:
        case tk_enum:
            lLong_ = oIn.readUlong();
            return true;
        case tk_float:
            fFloat_ = oIn.readFloat();
            return true;
        case tk_double:
            dDouble_ = oIn.readDouble();
            return true;
        case tk_boolean:
            // True is kept as -1, the Automation form of a Boolean; writeBody accepts any nonzero
            // value as true.
            bBoolean_ = oIn.readBoolean() ? int16_t{-1} : int16_t{0};
            return true;
        case tk_char:
            byOctet_ = oIn.readChar();
            return true;
        case tk_octet:
            byOctet_ = oIn.readOctet();
            return true;
        case tk_string:
            sString_ = oIn.readString(bound);
            return true;
        case tk_wstring:
            sString_ = oIn.readWString(bound);
            return true;
        case tk_longlong:
            vLonglong_ = oIn.readLonglong();
            return true;
        case tk_ulonglong:
            vLonglong_ = oIn.readUlonglong();
            return true;
        case tk_wchar:
            iShort_ = oIn.readWchar();
            return true;
        default:
            return false;
    }
}

void cOrbAny::readBody(cOrbStream& oIn) {
    if (kNoWireValue.contains(lKind_)) notImplemented();
    const cOrbTypeCode& tc = *oOrigType_;
    // Length is a bound for the string kinds only. For an array it is the number of elements,
    // which is used further down.
    if (readSlot(oIn, lKind_ == tk_string || lKind_ == tk_wstring ? tc.Length() : 0)) return;
    // A component is new: nothing sees it before its parent is complete, so it is read in place.
    auto readComponent = [&](int32_t i, const std::shared_ptr<cOrbTypeCode>& type) {
        auto c = std::make_shared<cOrbAny>();
        labeled("initByReadValue", [&] {
            // Each component enters one more nesting level on the stream's shared depth, as
            // readFresh itself does not count.
            NestingScope scope(oIn.typeState().depth, NestingUse::Read);
            c->readFresh(type, oIn);
        });
        // The slot is filled only after the component has been read completely.
        aComponents_[static_cast<size_t>(i)] = std::move(c);
    };
    switch (lKind_) {
        case tk_any:
            oObject_ = oIn.readAny();
            return;
        case tk_TypeCode:
            oObject_ = oIn.readTypeCode();
            return;
        case tk_objref:
            oObjRef_ = oIn.readObject();
            return;
        case tk_struct:
        case tk_except: {
            const int32_t n = tc.memberCount();
            // Counted before the slots are allocated, so a refused total costs no memory.
            countComponents(oIn, n);
            sizeComponents(n);
            for (int32_t i = 0; i < n; ++i) readComponent(i, tc.memberType(i));
            return;
        }
        case tk_union:
            aComponents_.assign(2, nullptr);
            lCompCount_ = 1;
            lCurPos_ = 0;
            readComponent(0, tc.discriminatorType());
            notImplemented();
        case tk_sequence:
        case tk_array: {
            const std::shared_ptr<cOrbTypeCode> element = tc.contentType();
            // A sequence's count comes from the stream and is widened as unsigned: 0xFFFFFFFF
            // becomes 4294967295, not -1, so the check sees its true size. An array's count comes
            // from its type and takes no octets.
            const int64_t n = lKind_ == tk_sequence ? int64_t{static_cast<uint32_t>(oIn.readUlong())} : tc.Length();
            // Must come before sizeComponents, which allocates by this count and narrows it to 32
            // bits.
            checkElements(oIn, n, platform::deref(element).leastValueSize());
            sizeComponents(static_cast<int32_t>(n));
            if (lKind_ == tk_array) lCurPos_ = 0;
            for (int32_t i = 0; i < lCompCount_; ++i) readComponent(i, element);
            return;
        }
        case tk_longdouble:
            oObject_ = oIn.readLongdouble();
            return;
        default:
            mZembra::raiseSys(SysEx::MARSHAL, 0, CompletedNO, kindDetail(lKind_));
    }
}

// --- Defaults ---

void cOrbAny::initByDefaultValue(const std::shared_ptr<cOrbTypeCode>& oTC) {
    labeled("initByDefaultValue", [&] {
        // No stream is involved, so depth and total live here and go by reference through the
        // whole recursion. A struct of a long and an array of 10 longs adds 2 and then 10, making
        // 12.
        int32_t depth = 0;
        int64_t made = 0;
        defaultFrom(oTC, depth, made);
    });
}

void cOrbAny::defaultFrom(const std::shared_ptr<cOrbTypeCode>& oTC, int32_t& depth, int64_t& made) {
    NestingScope scope(depth, NestingUse::Other);
    cOrbAny next;
    next.start(oTC);
    next.defaultBody(depth, made);
    next.oType_ = oTC;
    // Reached only when all components below have their defaults; an exception before it discards
    // next.
    takeOver(next);
}

void cOrbAny::defaultBody(int32_t& depth, int64_t& made) {
    const cOrbTypeCode& tc = *oOrigType_;
    auto defaultComponent = [&](int32_t i, const std::shared_ptr<cOrbTypeCode>& type) {
        auto c = std::make_shared<cOrbAny>();
        labeled("initByDefaultValue", [&] { c->defaultFrom(type, depth, made); });
        aComponents_[static_cast<size_t>(i)] = std::move(c);
    };
    switch (lKind_) {
        case tk_null:
        case tk_void:
        case tk_short:
        case tk_long:
        case tk_ushort:
        case tk_ulong:
        case tk_float:
        case tk_double:
        case tk_boolean:
        case tk_char:
        case tk_octet:
        case tk_wchar:
        case tk_string:
        case tk_wstring:
        case tk_sequence:
        case tk_objref:
        case tk_value:
        case tk_value_box:
        case tk_native:
        case tk_abstract_interface:
        case tk_local_interface:
            return;  // zero, False, "", null or no elements: the fields as they start
        // The first enumerator.
        case tk_enum:
            return;
        case tk_any: {
            auto inner = std::make_shared<cOrbAny>();
            // The inner Any has the null type, whose default has no components, so the recursion
            // ends there.
            inner->defaultFrom(nullTypeCode(), depth, made);
            oObject_ = std::move(inner);
            return;
        }
        case tk_TypeCode:
            // The default is a TypeCode of kind tk_null, not a null pointer.
            oObject_ = nullTypeCode();
            return;
        case tk_longlong:
        case tk_ulonglong:
            // Set explicitly, so that the Variant holds a 64-bit integer zero.
            vLonglong_ = platform::Variant(int64_t{0});
            return;
        case tk_struct:
        case tk_except:
        case tk_array: {
            const bool array = lKind_ == tk_array;
            const int32_t n = array ? tc.Length() : tc.memberCount();
            // Checked before the allocation, and before the components add their own counts to the
            // same total.
            checkDefaults(made, n);
            sizeComponents(n);
            if (array) lCurPos_ = 0;
            for (int32_t i = 0; i < n; ++i) defaultComponent(i, array ? tc.contentType() : tc.memberType(i));
            return;
        }
        case tk_union:
            aComponents_.assign(2, nullptr);
            lCompCount_ = 1;
            lCurPos_ = 0;
            defaultComponent(0, tc.discriminatorType());
            defaultComponent(1, tc.memberType(1));
            notImplemented();
        case tk_Principal:
        case tk_longdouble:
        case tk_fixed:
            notImplemented();
        default:
            // An unknown kind is BAD_PARAM here, while reading and writing raise MARSHAL for it.
            mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, kindDetail(lKind_));
    }
}

void cOrbAny::initByAnyValue(const std::shared_ptr<cOrbAny>& oAny) {
    labeled("initByAnyValue", [&] {
        // Not supported; the Any stays as it was.
        const std::shared_ptr<cOrbTypeCode> type = platform::deref(oAny).getType();
        // The error names the kind of the original type, the same one start would store in lKind_.
        const int32_t kind = platform::deref(type).getOrigType(0)->kind();
        mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, kindDetail(kind));
    });
}

// --- Writing ---

void cOrbAny::writeValue(cOrbStream& oOut) {
    labeled("writeValue", [&] {
        // Components are written through this method too, so each level of the value adds one to
        // the stream's depth.
        NestingScope scope(oOut.typeState().depth, NestingUse::Other);
        writeBody(oOut);
    });
}

void cOrbAny::writeBody(cOrbStream& oOut) {
    // Must come first: after a held read lCompCount_ is set but aComponents_ is empty, so the
    // component loop would fail at its first at().
    if (held_) {
        held_->writeTo(oOut);
        return;
    }
    if (kNoWireValue.contains(lKind_)) notImplemented();
    auto writeComponents = [&] {
        for (int32_t i = 0; i < lCompCount_; ++i)
            platform::deref(aComponents_.at(static_cast<size_t>(i))).writeValue(oOut);
    };
    switch (lKind_) {
        case tk_null:
        case tk_void:
            return;
        case tk_short:
            oOut.writeShort(iShort_);
            return;
        case tk_long:
            oOut.writeLong(lLong_);
            return;
        case tk_ushort:
            oOut.writeUshort(iShort_);
            return;
        case tk_ulong:
            oOut.writeUlong(lLong_);
            return;
        case tk_float:
            oOut.writeFloat(fFloat_);
            return;
        case tk_double:
            oOut.writeDouble(dDouble_);
            return;
        case tk_boolean:
            oOut.writeBoolean(bBoolean_ != 0);
            return;
        case tk_char:
            oOut.writeChar(byOctet_);
            return;
        case tk_octet:
            oOut.writeOctet(byOctet_);
            return;
        case tk_any:
            // The cast gives a null pointer if the object is of another class, and the stream is
            // then handed that null; the TypeCode and long double cases work alike.
            oOut.writeAny(std::dynamic_pointer_cast<cOrbAny>(oObject_));
            return;
        case tk_TypeCode:
            oOut.writeTypeCode(std::dynamic_pointer_cast<cOrbTypeCode>(oObject_));
            return;
        case tk_objref:
            oOut.writeObject(oObjRef_);
            return;
        case tk_struct:
        case tk_except:
        case tk_union:
        case tk_array:
            // No count is written, since the reader takes the number of components from the type.
            writeComponents();
            return;
        case tk_enum:
            oOut.writeUlong(lLong_);
            return;
        case tk_string:
            oOut.writeString(sString_);
            return;
        case tk_wstring:
            oOut.writeWString(sString_);
            return;
        case tk_sequence:
            // The count goes first: three longs are written as 3 and then the three values, as
            // readBody expects them.
            oOut.writeUlong(lCompCount_);
            writeComponents();
            return;
        case tk_longlong:
            oOut.writeLonglong(vLonglong_);
            return;
        case tk_ulonglong:
            oOut.writeUlonglong(vLonglong_);
            return;
        case tk_longdouble:
            oOut.writeLongdouble(std::dynamic_pointer_cast<cOrblongdouble>(oObject_));
            return;
        case tk_wchar:
            oOut.writeWchar(iShort_);
            return;
        default:
            mZembra::raiseSys(SysEx::MARSHAL, 0, CompletedNO, kindDetail(lKind_));
    }
}

std::shared_ptr<cOrbAny> cOrbAny::copy() { notImplemented(); }

}  // namespace zembra

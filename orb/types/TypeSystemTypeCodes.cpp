// TypeCodes and Anys on the wire: the kind word, encapsulations and indirections; the parameters
// are the TypeCode's own (initByRead, writeMe) and the value the Any's.

#include <memory>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/TCKind.h"
#include "orb/types/TypeNesting.h"
#include "orb/types/TypeSystem.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/cOrbTypeCode.h"

namespace zembra {
namespace {

// Turns TypeCodes and Anys into wire octets and back. Reading chooses by the kind word: an
// indirection finds an earlier TypeCode by position, struct-like kinds fill a new object, and the
// others come from the factory or, where the cache cannot take them, become the stream's own.
// Writing puts an indirection for a complex TypeCode it has already met. Both directions keep a
// position table and a nesting depth on the stream, which nested calls share.
constexpr int32_t kIndirection = -1;
// The last kind a stream may carry: this ORB makes no component, home or event TypeCode.
constexpr int32_t kLastWireKind = tk_local_interface;

[[noreturn]] void raiseMarshal(const std::string& detail) { mZembra::raiseSys(SysEx::MARSHAL, 0, CompletedNO, detail); }

// Reads an encapsulation's length and opens it; closes it at the end of the scope.
class ReadEncap {
public:
    explicit ReadEncap(cOrbStream& s) : s_(s) { s_.readEncapOpen(s_.readUlong()); }
    void close() { s_.readEncapClose(); }

private:
    cOrbStream& s_;
};

// Compares by object, not by structure: an equal sequence held in another object counts as
// different. Null content, as for an interface, matches whatever is cached.
bool sameContent(const cOrbTypeCode& tc, const std::shared_ptr<cOrbTypeCode>& content) {
    return !content || tc.contentType() == content;
}

}  // namespace

// --- Reading ---

std::shared_ptr<cOrbTypeCode> TypeSystem::readTypeCode(cOrbStream& oIn) {
    return labeled("readTypeCode", [&]() -> std::shared_ptr<cOrbTypeCode> {
        NestingScope scope(oIn.typeState().depth, NestingUse::Read);
        const int32_t kind = oIn.readLong();
        const int32_t at = oIn.getPos() - 4;
        if (kind < kIndirection || kind > kLastWireKind) raiseMarshal("lTCKind = " + std::to_string(kind));
        auto& table = oIn.typeCodeTable();
        if (!table) table = std::make_unique<TypeCodeTable>();

        std::shared_ptr<cOrbTypeCode> tc;
        if (kind == kIndirection) {
            const int32_t offset = oIn.readLong();
            // An offset counts from its own long, so -4 would name the indirection marker just
            // read; a target must lie before that. With the offset long at 40, -28 leads to 12.
            if (offset >= -4) raiseMarshal("Invalid <indirection> = " + std::to_string(offset));
            // The 64-bit sum keeps an extreme offset from overflowing; a negative target ends the
            // loop below at once and is refused as not found.
            const int64_t target = int64_t{oIn.getPos() - 4} + offset;
            // A kind long is aligned: an offset may land on the padding before it.
            for (int64_t t = target; !tc && t < target + 4 && t >= 0; ++t)
                if (const auto* found = table->readAt(static_cast<int32_t>(t))) tc = *found;
            if (!tc) raiseMarshal("Invalid <indirection> nothing found at " + std::to_string(target));
        } else if (kind == tk_struct || kind == tk_union || kind == tk_enum || kind == tk_except || kind == tk_value) {
            tc = std::make_shared<cOrbTypeCode>();
            table->recordRead(at, tc);  // before its parameters: they may lead back to it
            ReadEncap encap(oIn);
            tc->initByRead(kind, oIn);
            encap.close();
        } else if (kind == tk_string || kind == tk_wstring) {
            tc = anonymousFromWire(kind, oIn.readUlong(), nullptr);
        } else if (kind == tk_fixed) {
            const int16_t digits = oIn.readUshort();
            const int16_t scale = oIn.readShort();
            tc = typeCodes_.createFixedTc(digits, scale);
        } else if (kind == tk_sequence || kind == tk_array) {
            ReadEncap encap(oIn);
            // Content precedes the bound on the wire. The sequence or array is not recorded yet,
            // so an indirection from its content back to it finds nothing and raises MARSHAL.
            const std::shared_ptr<cOrbTypeCode> content = oIn.readTypeCode();
            tc = anonymousFromWire(kind, oIn.readUlong(), content);
            encap.close();
        } else if (!tcKindInfo(kind)->complex) {
            tc = typeCodes_.createPrimitiveTc(kind);
        } else {
            ReadEncap encap(oIn);
            const std::string id = oIn.readString();
            const std::string name = oIn.readString();
            std::shared_ptr<cOrbTypeCode> content;
            if (kind == tk_alias || kind == tk_value_box) content = oIn.readTypeCode();
            tc = namedFromWire(kind, id, name, content);
            encap.close();
        }
        // The first entry for all but the struct-like kinds. An indirection is recorded too, so a
        // later offset aimed at it finds the same TypeCode.
        table->recordRead(at, tc);
        return tc;
    });
}

// The string kinds pass null content and so return from the first block; below it the kind is a
// sequence or an array and content is not null.
std::shared_ptr<cOrbTypeCode> TypeSystem::anonymousFromWire(int32_t kind, int32_t bound,
                                                            const std::shared_ptr<cOrbTypeCode>& content) {
    if (!content || !content->isOutsideCache()) {
        if (kind == tk_string) return typeCodes_.createStringTc(bound);
        if (kind == tk_wstring) return typeCodes_.createWstringTc(bound);
        if (kind == tk_sequence) return typeCodes_.createSequenceTc(bound, content);
        return typeCodes_.createArrayTc(bound, content);
    }
    // Built on a TypeCode of this stream: kept out of the cache, and holding back weakly.
    auto tc = std::make_shared<cOrbTypeCode>();
    const std::string& e = content->getChId();
    // With content T#3, bound 5 gives sequence<T#3,5> and bound 0 gives sequence<T#3>.
    if (kind == tk_sequence)
        tc->init2SequenceTc("sequence<" + e + (bound != 0 ? "," + std::to_string(bound) : "") + ">", bound, content);
    else
        tc->init2ArrayTc(e + "[" + std::to_string(bound) + "]", bound, content);
    tc->markOutsideCache();
    tc->weakenBackEdges();
    return tc;
}

// Returns the cached TypeCode when kind, name and content agree, else completes the id's
// placeholder if the cache may take it, else builds one outside the cache. An alias of string
// whose id is cached as an alias of long goes the last way.
std::shared_ptr<cOrbTypeCode> TypeSystem::namedFromWire(int32_t kind, const std::string& id, const std::string& name,
                                                        const std::shared_ptr<cOrbTypeCode>& content) {
    auto complete = [&](cOrbTypeCode& tc) {
        switch (kind) {
            case tk_objref:
                tc.setRecTc2InterfaceTc(name);
                break;
            case tk_alias:
                tc.setRecTc2AliasTc(name, content);
                break;
            case tk_value_box:
                tc.setRecTc2ValueBoxTc(name, content);
                break;
            case tk_native:
                tc.setRecTc2NativeTc(name);
                break;
            case tk_abstract_interface:
                tc.setRecTc2AbstractInterfaceTc(name);
                break;
            // Completes whatever kind is left as a local interface, so a new named kind needs a
            // case of its own.
            default:
                tc.setRecTc2LocalInterfaceTc(name);
                break;
        }
    };
    const bool outside = content && content->isOutsideCache();
    const std::shared_ptr<cOrbTypeCode> cached = typeCodes_.cachedById(id);
    if (cached && cached->kind() == kind && cached->name() == name && sameContent(*cached, content)) return cached;
    // createRecursiveTc destroys a completed TypeCode cached under the id, so this way is open
    // only when there is none or just a placeholder. Outside content is barred, as the cache would
    // then hold it through this TypeCode.
    if (!outside && (!cached || cached->kind() == kTcPlaceholder)) {
        // The factory's way: the placeholder of the id, completed.
        auto tc = typeCodes_.createRecursiveTc(id);
        complete(*tc);
        return tc;
    }
    // A cached TypeCode of that id with other parameters stays as it is; this one is the
    // stream's own.
    auto tc = std::make_shared<cOrbTypeCode>();
    tc->init2RecursiveTc(id);
    complete(*tc);
    tc->markOutsideCache();
    tc->weakenBackEdges();
    return tc;
}

std::shared_ptr<cOrbAny> TypeSystem::readAny(cOrbStream& oIn) {
    return labeled("readAny", [&] {
        const std::shared_ptr<cOrbTypeCode> tc = oIn.readTypeCode();
        auto any = std::make_shared<cOrbAny>();
        any->initByReadValue(tc, oIn);
        return any;
    });
}

// --- Writing ---

void TypeSystem::writeTypeCode(cOrbStream& oOut, const std::shared_ptr<cOrbTypeCode>& wVal) {
    labeled("writeTypeCode", [&] {
        auto& table = oOut.typeCodeTable();
        if (table) {
            writeTypeCodeIn(oOut, wVal);
            return;
        }
        // The top-level call owns the table: indirections never point outside its TypeCode.
        table = std::make_unique<TypeCodeTable>();
        // Resets the table on an exception as well; a leftover one would make the next top-level
        // call pass for a nested one.
        struct Drop {
            std::unique_ptr<TypeCodeTable>& t;
            ~Drop() { t.reset(); }
        } drop{table};
        writeTypeCodeIn(oOut, wVal);
    });
}

void TypeSystem::writeTypeCodeIn(cOrbStream& oOut, const std::shared_ptr<cOrbTypeCode>& wVal) {
    NestingScope scope(oOut.typeState().depth, NestingUse::Other);
    cOrbTypeCode& tc = platform::deref(wVal);
    TypeCodeTable& table = *oOut.typeCodeTable();
    if (!tc.isComplex()) {
        oOut.writeLong(tc.kind());
        tc.writeMe(oOut);
        return;
    }
    // Found by address: two equal TypeCodes in separate objects are both written in full.
    if (const std::optional<int32_t> at = table.writtenAt(&tc)) {
        oOut.writeLong(kIndirection);
        oOut.writeAlign(4);
        // Counted from the offset long itself, as the reader does: a TypeCode at 12 and an offset
        // long at 40 give -28.
        oOut.writeLong(*at - oOut.getPos());
        return;
    }
    // Aligning first makes the recorded position that of the kind long, not of padding. Recording
    // precedes writeMe because a recursive type meets itself there and must find the entry, or it
    // would descend to the nesting limit.
    oOut.writeAlign(4);
    table.recordWritten(&tc, oOut.getPos());
    oOut.writeLong(tc.kind());
    oOut.writeEncapOpen(false);
    tc.writeMe(oOut);
    oOut.writeEncapClose();
}

void TypeSystem::writeAny(cOrbStream& oOut, const std::shared_ptr<cOrbAny>& wVal) {
    labeled("writeAny", [&] {
        cOrbAny& any = platform::deref(wVal);
        oOut.writeTypeCode(any.getType());
        any.writeValue(oOut);
    });
}

}  // namespace zembra

// A plain value held as its octets: the plan of its type, the read that checks it as building
// its components would (the same labels, nesting levels and component budgets), and its write.

#include "orb/types/HeldAnyValue.h"

#include <algorithm>

#include "orb/foundation/Handler.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/TCKind.h"
#include "orb/types/TypeNesting.h"
#include "orb/types/cOrbTypeCode.h"

namespace zembra {
namespace {

// A type larger than this, or an alias chain longer, is read into components at once.
constexpr size_t kMaxPlanNodes = 256;
constexpr int32_t kMaxAliasSteps = 16;
// Room that most types' plans fit in.
constexpr size_t kPlanRoom = 8;

// Values whose size the wire or the type gives; a struct is read into components at once (its
// sequences and arrays are held in turn), which costs less for the small ones.
constexpr TCKindSet kHeldKinds{tk_sequence, tk_array};
// Leaves of one wire form, whatever the stream.
constexpr TCKindSet kFixedLeaves{tk_null,    tk_void,  tk_short, tk_long, tk_ushort, tk_ulong,    tk_float,
                                 tk_double,  tk_boolean, tk_char, tk_octet, tk_enum, tk_longlong, tk_ulonglong};

int32_t alignmentOf(int32_t kind) {
    switch (kind) {
        case tk_short:
        case tk_ushort:
        case tk_wchar:
            return 2;
        case tk_long:
        case tk_ulong:
        case tk_float:
        case tk_enum:
        case tk_string:
        case tk_wstring:
        case tk_sequence:
            return 4;
        case tk_double:
        case tk_longlong:
        case tk_ulonglong:
            return 8;
        default:
            return 1;
    }
}

// The type behind the aliases, without raising: null for a broken or long chain.
std::shared_ptr<cOrbTypeCode> resolved(const std::shared_ptr<cOrbTypeCode>& type) {
    if (type->kind() != tk_alias) return type;
    std::shared_ptr<cOrbTypeCode> t = type;
    for (int32_t steps = 0; t && t->kind() == tk_alias; ++steps) {
        if (steps >= kMaxAliasSteps) return nullptr;
        t = t->contentType();
    }
    return t;
}

}  // namespace

std::unique_ptr<HeldAnyValue> HeldAnyValue::readFrom(const std::shared_ptr<cOrbTypeCode>& orig, cOrbStream& in) {
    if (!kHeldKinds.contains(orig->kind()) || in.readingChunk()) return nullptr;
    auto held = std::make_unique<HeldAnyValue>();
    held->nodes_.reserve(kPlanRoom);
    held->members_.reserve(kPlanRoom);
    if (held->plan(orig, 0) != 0) return nullptr;
    const int32_t from = in.getPos();
    held->topCount_ = static_cast<int32_t>(held->pass(0, in, nullptr));
    held->reader_ = std::make_shared<cOrbStream>();
    held->start_ = held->reader_->holdPassed(in, from);
    held->length_ = in.getPos() - from;
    return held;
}

int32_t HeldAnyValue::plan(const std::shared_ptr<cOrbTypeCode>& type, int32_t depth) {
    if (!type || nodes_.size() >= kMaxPlanNodes || depth > kMaxTypeNesting) return -1;
    // A type named twice is planned once; one met again while planned is recursive.
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].type == type) return nodes_[i].height < 0 ? -1 : static_cast<int32_t>(i);
    std::shared_ptr<cOrbTypeCode> orig = resolved(type);
    if (!orig) return -1;
    const auto at = static_cast<int32_t>(nodes_.size());
    const int32_t kind = orig->kind();
    Node node{type, orig, kind};
    switch (kind) {
        case tk_wchar:
            wide_ = true;
            break;
        case tk_string:
        case tk_wstring:
            node.bound = orig->Length();
            (kind == tk_string ? text_ : wide_) = true;
            break;
        case tk_struct:
        case tk_except: {
            node.count = orig->memberCount();
            node.first = static_cast<int32_t>(members_.size());
            node.height = -1;
            members_.resize(members_.size() + static_cast<size_t>(node.count));
            nodes_.push_back(std::move(node));
            int32_t height = 0;
            for (int32_t i = 0; i < nodes_[at].count; ++i) {
                const int32_t m = plan(nodes_[at].orig->memberType(i), depth + 1);
                if (m < 0) return -1;
                members_[static_cast<size_t>(nodes_[at].first + i)] = m;
                height = std::max(height, 1 + nodes_[static_cast<size_t>(m)].height);
            }
            nodes_[at].height = height;
            return at;
        }
        case tk_sequence:
        case tk_array: {
            const std::shared_ptr<cOrbTypeCode> content = orig->contentType();
            if (!content) return -1;
            node.bound = orig->Length();
            node.least = content->leastValueSize();
            node.height = -1;
            nodes_.push_back(std::move(node));
            const int32_t c = plan(content, depth + 1);
            if (c < 0) return -1;
            nodes_[at].first = c;
            nodes_[at].height = 1 + nodes_[static_cast<size_t>(c)].height;
            maxAlign_ = std::max(maxAlign_, alignmentOf(kind));
            return at;
        }
        default:
            if (!kFixedLeaves.contains(kind)) return -1;
    }
    maxAlign_ = std::max(maxAlign_, alignmentOf(kind));
    nodes_.push_back(std::move(node));
    return at;
}

// Reads and writes as building the components and writing them would, kind by kind.
int64_t HeldAnyValue::pass(int32_t n, cOrbStream& in, cOrbStream* out) {
    const Node& node = nodes_[static_cast<size_t>(n)];
    auto simple = [&](auto read, auto write) {
        const auto v = (in.*read)();
        if (out) (out->*write)(v);
        return int64_t{0};
    };
    switch (node.kind) {
        case tk_short:
        case tk_ushort:
            return simple(&cOrbStream::readShort, &cOrbStream::writeShort);
        case tk_long:
        case tk_ulong:
        case tk_enum:
            return simple(&cOrbStream::readLong, &cOrbStream::writeLong);
        case tk_float:
            return simple(&cOrbStream::readFloat, &cOrbStream::writeFloat);
        case tk_double:
            return simple(&cOrbStream::readDouble, &cOrbStream::writeDouble);
        case tk_boolean:
            return simple(&cOrbStream::readBoolean, &cOrbStream::writeBoolean);
        case tk_char:
            return simple(&cOrbStream::readChar, &cOrbStream::writeChar);
        case tk_octet:
            return simple(&cOrbStream::readOctet, &cOrbStream::writeOctet);
        case tk_wchar:
            return simple(&cOrbStream::readWchar, &cOrbStream::writeWchar);
        case tk_longlong:
            return simple(&cOrbStream::readLonglong, &cOrbStream::writeLonglong);
        case tk_ulonglong:
            return simple(&cOrbStream::readUlonglong, &cOrbStream::writeUlonglong);
        case tk_string:
            if (out) out->writeString(in.readString(node.bound));
            else zeroEnds_ = in.skipString(node.bound) && zeroEnds_;
            return 0;
        case tk_wstring: {
            const std::string text = in.readWString(node.bound);
            if (out) out->writeWString(text);
            return 0;
        }
        case tk_struct:
        case tk_except:
            if (!out) countComponents(in, node.count);
            for (int32_t i = 0; i < node.count; ++i) passComponent(member(node.first + i), in, out);
            return node.count;
        case tk_sequence:
        case tk_array: {
            const int64_t count =
                node.kind == tk_sequence ? int64_t{static_cast<uint32_t>(in.readUlong())} : int64_t{node.bound};
            if (!out) checkElements(in, count, node.least);
            else if (node.kind == tk_sequence) out->writeUlong(static_cast<int32_t>(count));
            for (int64_t i = 0; i < count; ++i) passComponent(node.first, in, out);
            return count;
        }
        default:  // tk_null, tk_void
            return 0;
    }
}

void HeldAnyValue::passComponent(int32_t n, cOrbStream& in, cOrbStream* out) {
    if (out) {
        labeled("writeValue", [&] {
            NestingScope scope(out->typeState().depth, NestingUse::Other);
            pass(n, in, out);
        });
    } else {
        labeled("initByReadValue", [&] {
            NestingScope scope(in.typeState().depth, NestingUse::Read);
            pass(n, in, nullptr);
        });
    }
}

cOrbStream& HeldAnyValue::reader() {
    reader_->setPos(start_);
    return *reader_;
}

// The same octets: byte order, alignment as far as the type needs it and the narrow code set
// agree, strings ended as written, no wide text (whose form varies), and the nesting the
// components' writes would reach allowed.
bool HeldAnyValue::copiesTo(cOrbStream& out) const {
    auto utf8 = [](const cOrbStream& s) { return s.getTCSC() == cOrbStream::kTcsUtf8; };
    return !wide_ && reader_->littleEndian() == out.littleEndian() &&
           ((out.alignPhase() - start_) & (maxAlign_ - 1)) == 0 &&
           (!text_ || (zeroEnds_ && utf8(*reader_) == utf8(out))) &&
           out.typeState().depth + nodes_.front().height <= kMaxTypeNesting;
}

void HeldAnyValue::writeTo(cOrbStream& out) {
    cOrbStream& in = reader();
    if (copiesTo(out)) out.writeStream(reader_, length_);
    else pass(0, in, &out);
}

}  // namespace zembra

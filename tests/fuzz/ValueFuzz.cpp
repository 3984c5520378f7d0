// Arbitrary octets read as values and abstract interfaces, with value factories registered for
// the value types of the interop tests (idl/Values.idl, idl/Abstract.idl) and one custom value
// that holds an abstract interface, and one whose writing fails. The first octet chooses the byte order (bit 0), what is read
// (bit 1: abstract interfaces, else values) and, in bits 2 to 4, the instance expected (0: none,
// else one of the value types); the rest is read one item after another until the octets end or
// a read fails. Each item read is written back, and what we write must read back: a failure
// there is a fault of ours and stops the run ("FAULT: " and what failed). The seeds are replies
// of omniORB's value and abstract servers: a first octet, then the reply body. Every other
// failure must be a raised error, never a crash, a leak or a read that takes long.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/cOrbAbstractBase.h"
#include "orb/types/cOrbValueBase.h"
#include "tests/fuzz/FuzzStream.h"
#include "tests/support/TestValue.h"

namespace {

using namespace zembra;

// How a type's state reads and writes.
enum class State {
    Longs,     // two longs (Point, Box)
    Long,      // one long (Base)
    Node,      // a long and a Node
    Derived,   // a long, a Point, a long
    Big,       // a long and a sequence of longs
    Holder,    // custom: a string, an abstract interface and a value of any type
    Fragile,   // custom: a long and a value of any type; writing it fails when the long is odd
};

struct Type {
    std::vector<std::string> ids;
    State state;
    bool custom = false;
};

const Type kTypes[] = {
    {{"IDL:ValueTest/Point:1.0"}, State::Longs},
    {{"IDL:ValueTest/Node:1.0"}, State::Node},
    {{"IDL:ValueTest/Base:1.0"}, State::Long},
    {{"IDL:ValueTest/Derived:1.0", "IDL:ValueTest/Base:1.0"}, State::Derived},
    {{"IDL:ValueTest/Big:1.0", "IDL:ValueTest/Base:1.0"}, State::Big},
    {{"IDL:AbstractTest/Box:1.0"}, State::Longs},
    {{"IDL:Fuzz/Holder:1.0"}, State::Holder, true},
    {{"IDL:Fuzz/Fragile:1.0"}, State::Fragile, true},
};
constexpr size_t kTypeCount = std::size(kTypes);
constexpr size_t kPoint = 0;
constexpr size_t kNode = 1;
// The failure of a Fragile value's writeMe.
constexpr int32_t kFragileMinor = 77;
// A sequence longer than this is refused by the value itself, as any sane value would.
constexpr int32_t kMaxLongs = 1 << 16;

class FuzzValue;

// Every value made while one input is read, so that the references between them (cycles
// included, which shared pointers never free) are cleared after it.
std::vector<std::weak_ptr<FuzzValue>>& madeValues() {
    static std::vector<std::weak_ptr<FuzzValue>> made;
    return made;
}

std::shared_ptr<FuzzValue> makeValue(size_t type);

class FuzzValue : public testing::TestValue, public cOrbAbstractBase {
public:
    explicit FuzzValue(size_t type) : TestValue(kTypes[type].ids, kTypes[type].custom), state_(kTypes[type].state) {}

    std::string_view className() const override { return "FuzzValue"; }
    bool isObjRef() override { return false; }

    void initByRead(cOrbStream& in) override {
        switch (state_) {
        case State::Longs:
            longs_ = {in.readLong(), in.readLong()};
            break;
        case State::Long:
            longs_ = {in.readLong()};
            break;
        case State::Node:
            longs_ = {in.readLong()};
            values_ = {in.readValue(makeValue(kNode))};
            break;
        case State::Derived:
            longs_ = {in.readLong()};
            values_ = {in.readValue(makeValue(kPoint))};
            longs_.push_back(in.readLong());
            break;
        case State::Big: {
            longs_ = {in.readLong()};
            const int32_t count = in.readUlong();
            if (count < 0 || count > kMaxLongs) return;
            for (int32_t i = 0; i < count; ++i) longs_.push_back(in.readLong());
            break;
        }
        case State::Holder:
            text_ = in.readString();
            abstract_ = in.readAbstract(nullptr);
            values_ = {in.readValue(nullptr)};
            break;
        case State::Fragile:
            longs_ = {in.readLong()};
            values_ = {in.readValue(nullptr)};
            break;
        }
    }
    void writeMe(cOrbStream& out) override {
        switch (state_) {
        case State::Longs:
        case State::Long:
            for (int32_t v : longs_) out.writeLong(v);
            break;
        case State::Node:
            out.writeLong(longs_.at(0));
            out.writeValue(values_.at(0));
            break;
        case State::Derived:
            out.writeLong(longs_.at(0));
            out.writeValue(values_.at(0));
            out.writeLong(longs_.at(1));
            break;
        case State::Big:
            out.writeLong(longs_.at(0));
            out.writeUlong(static_cast<int32_t>(longs_.size() - 1));
            for (size_t i = 1; i < longs_.size(); ++i) out.writeLong(longs_[i]);
            break;
        case State::Holder:
            out.writeString(text_);
            out.writeAbstract(abstract_);
            out.writeValue(values_.at(0));
            break;
        case State::Fragile:
            out.writeLong(longs_.at(0));
            out.writeValue(values_.at(0));
            if (longs_[0] & 1) mZembra::raiseSys(SysEx::BAD_PARAM, kFragileMinor, CompletedNO, "fragile");
            break;
        }
    }

    void clear() {
        values_.clear();
        abstract_.reset();
    }

private:
    State state_;
    std::vector<int32_t> longs_;
    std::vector<std::shared_ptr<cOrbValueBase>> values_;
    std::shared_ptr<cOrbAbstractBase> abstract_;
    std::string text_;
};

std::shared_ptr<FuzzValue> makeValue(size_t type) {
    auto v = std::make_shared<FuzzValue>(type);
    madeValues().push_back(v);
    return v;
}

std::shared_ptr<cOrbImpl> fuzzOrb() {
    auto orb = std::make_shared<cOrbImpl>();
    for (size_t t = 0; t < kTypeCount; ++t) {
        auto factory = std::make_shared<testing::TestValueFactory>([t] { return makeValue(t); });
        orb->registerValueFactory(kTypes[t].ids[0], factory);
    }
    return orb;
}

// What the first octet asks for.
struct Mode {
    bool little;
    bool abstracts;
    size_t expected;  // 0: none, else the type's index + 1

    std::shared_ptr<FuzzValue> expectedValue() const {
        return expected == 0 || expected > kTypeCount ? nullptr : makeValue(expected - 1);
    }
};

// One item read: an abstract interface or a value, as the mode says.
struct Item {
    std::shared_ptr<cOrbAbstractBase> abstract;
    std::shared_ptr<cOrbValueBase> value;
};

Item readItem(cOrbStream& in, const Mode& mode) {
    if (mode.abstracts) return {in.readAbstract(mode.expectedValue()), nullptr};
    return {nullptr, in.readValue(mode.expectedValue())};
}

void writeItem(cOrbStream& out, const Item& item, const Mode& mode) {
    if (mode.abstracts) out.writeAbstract(item.abstract);
    else out.writeValue(item.value);
}

bool fragileFailed(const platform::OrbError& e) {
    return e.Description().find("minor code [" + std::to_string(kFragileMinor) + "]") != std::string::npos;
}

[[noreturn]] void fault(const char* what, const platform::OrbError& e) {
    std::fprintf(stderr, "FAULT: %s: %s: %s\n", what, e.Source().c_str(), e.Description().c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    // The factories stay registered for every input; the ORB is never initialised.
    static const std::shared_ptr<cOrbImpl> orb = fuzzOrb();
    const Mode mode{(data[0] & 1) != 0, (data[0] & 2) != 0, static_cast<size_t>(data[0] >> 2 & 7)};
    const std::span<const uint8_t> body(data + 1, size - 1);

    auto in = fuzz::encapsulationOf(orb, mode.little, body);
    auto out = fuzz::outStream(orb);
    int32_t items = 0;
    for (;;) {
        Item item;
        try {
            if (in->Available() <= 0) break;
            item = readItem(*in, mode);
        } catch (const platform::OrbError&) {
            break;
        }
        const int32_t before = out->getPos();
        try {
            writeItem(*out, item, mode);
        } catch (const platform::OrbError& e) {
            if (!fragileFailed(e)) fault("what we read does not write", e);
            // An abstract interface that fails leaves nothing behind, and writing goes on; after
            // a value that fails the stream is not used again.
            if (mode.abstracts) continue;
            out->setPos(before);
            break;
        }
        ++items;
    }
    // What we wrote reads back, item by item, as it was read, and to its end.
    if (items > 0) {
        std::vector<uint8_t> written(static_cast<size_t>(out->getPos()));
        out->setPos(0);
        out->readOctets(written, static_cast<int32_t>(written.size()));
        auto back = fuzz::outStream(orb);
        back->writeOctets(written, static_cast<int32_t>(written.size()));
        back->setPos(0);
        try {
            for (int32_t i = 0; i < items; ++i) readItem(*back, mode);
        } catch (const platform::OrbError& e) {
            fault("what we wrote does not read back", e);
        }
        if (back->Available() != 0) {
            std::fprintf(stderr, "FAULT: reading back left %d of %zu octets\n", back->Available(), written.size());
            std::abort();
        }
    }
    for (const std::weak_ptr<FuzzValue>& made : madeValues())
        if (auto v = made.lock()) v->clear();
    madeValues().clear();
    return 0;
}

// Values on the wire: the null value, indirections to values met earlier, value tags with their
// type information, chunked state with end tags; the choice of the instance a received state
// fills; and the value-factory registry that choice asks.

#include <string>

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/Text.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/TypeNesting.h"
#include "orb/types/TypeSystem.h"
#include "orb/types/cOrbValueBase.h"
#include "orb/types/cOrbValueFactory.h"
#include "orb/types/mZembraValues.h"

namespace zembra {
namespace {

constexpr int32_t kNullValue = 0;
constexpr int32_t kIndirection = -1;
// A value tag: 0x7FFFFF00 and bits telling what follows it.
constexpr int32_t kTagBase = 0x7FFFFF00;
constexpr int32_t kTagMask = static_cast<int32_t>(0xFFFFFF00u);
constexpr int32_t kTagCodebase = 0x01;
constexpr int32_t kTagTypeInfo = 0x06;
constexpr int32_t kTagOneId = 0x02;
constexpr int32_t kTagIdList = 0x06;
constexpr int32_t kTagChunked = 0x08;
constexpr int32_t kMaxChunkLength = 0x7FFFFEFF;

using mZembra::raiseMarshal;

bool isChunkLength(int32_t v) { return v >= 1 && v <= kMaxChunkLength; }

}  // namespace

// --- Writing ---

void TypeSystem::writeValue(cOrbStream& oOut, const std::shared_ptr<cOrbValueBase>& oValueBase) {
    labeled("writeValue", [&] {
        if (!oValueBase) {
            oOut.writeLong(kNullValue);
            return;
        }
        cOrbValueBase& value = *oValueBase;
        std::unique_ptr<ValueTable>& table = oOut.valueTable();
        if (!table) table = std::make_unique<ValueTable>();
        const int32_t uniqueId = value.UniqueId();
        if (const std::optional<int32_t> at = table->writtenAt(uniqueId)) {
            oOut.writeLong(kIndirection);
            oOut.writeLong(*at - oOut.getPos());
            return;
        }
        cOrbStream::ValueState& state = oOut.valueState();
        NestingScope nesting(oOut.typeState().depth, NestingUse::Other);
        // A value tag never stands inside a chunk.
        if (state.valueNest > 0) oOut.writeChunkEnd();
        oOut.writeAlign(4);
        table->recordWritten(uniqueId, oOut.getPos());
        const std::string id = value.getIds(0);
        const bool typed = !id.empty() || !value.getIds(1).empty();
        // Inside chunked state every value is chunked: a plain one would end in the middle of
        // the enclosing chunk, which no reader could frame.
        const bool chunked = value.isCustom() || state.valueNest > 0;
        oOut.writeLong(kTagBase | (typed ? kTagOneId : 0) | (chunked ? kTagChunked : 0));
        if (typed) oOut.writeValRepId(id);
        if (chunked) {
            ++state.valueNest;
            oOut.writeChunkStart();
        }
        value.writeMe(oOut);
        if (chunked) {
            oOut.writeChunkEnd();
            oOut.writeLong(-state.valueNest);
            --state.valueNest;
        }
        // The rest of the enclosing value's state goes into a new chunk.
        if (state.valueNest > 0) oOut.writeChunkStart();
    });
}

// --- Reading ---

std::shared_ptr<cOrbValueBase> TypeSystem::readValue(cOrbStream& oIn,
                                                     const std::shared_ptr<cOrbValueBase>& oValueBase) {
    return labeled("readValue", [&]() -> std::shared_ptr<cOrbValueBase> {
        cOrbStream::ValueState& state = oIn.valueState();
        // A value tag follows a chunk, never inside it.
        if (state.valueNest > 0) {
            const int32_t aligned = oIn.indirectionTarget(oIn.getPos(), 0);
            if (oIn.Available() < aligned - oIn.getPos() + 4) oIn.readChunkEnd();
        }
        const int32_t tag = oIn.readLong();
        const int32_t tagAt = oIn.getPos() - 4;
        if ((tag & kTagMask) != kTagBase) {
            if (tag == kNullValue) return nullptr;
            if (tag != kIndirection) raiseMarshal(0, "Invalid <value_tag> = 0x" + platform::hexText(static_cast<uint32_t>(tag)));
            const int32_t at = oIn.getPos();
            const int32_t offset = oIn.readLong();
            if (offset >= -4) raiseMarshal(0, "Invalid <indirection> = " + std::to_string(offset));
            const int32_t target = oIn.indirectionTarget(at, offset);
            const std::unique_ptr<ValueTable>& table = oIn.valueTable();
            const std::shared_ptr<cOrbValueBase>* earlier = table ? table->readAt(target) : nullptr;
            if (!earlier) raiseMarshal(0, "Invalid <indirection> nothing found at " + std::to_string(target));
            return *earlier;
        }
        NestingScope nesting(oIn.typeState().depth, NestingUse::Read);
        if (tag & kTagCodebase) {
            // The codebase URL is read and ignored.
            if (oIn.readLong() == kIndirection) {
                oIn.readLong();
            } else {
                oIn.setPos(oIn.getPos() - 4);
                oIn.readString();
            }
        }
        const std::shared_ptr<cOrbValueBase> instance = instanceFor(oIn, tag, oValueBase);
        const bool chunked = (tag & kTagChunked) != 0;
        if (chunked) {
            ++state.valueNest;
            const int32_t length = oIn.readLong();
            if (length >= 0 && length <= kMaxChunkLength) {
                oIn.readChunkStart(length);
            } else {
                // The state begins with a nested value, an indirection or the end tag.
                oIn.setPos(oIn.getPos() - 4);
                oIn.readChunkStart(0);
            }
        }
        // Recorded before the state is read, so that an indirection inside it (a cycle) finds it.
        std::unique_ptr<ValueTable>& table = oIn.valueTable();
        if (!table) table = std::make_unique<ValueTable>();
        table->recordRead(tagAt, instance);
        instance->initByRead(oIn);
        if (chunked) {
            oIn.readChunkEnd();
            const int32_t endTag = oIn.readLong();
            if (endTag >= kTagBase) mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO, "Truncation is unsupported");
            if (endTag >= 0) raiseMarshal(0, "Forgotten to read next chunk or end of value is missing");
            if (endTag < -state.valueNest)
                raiseMarshal(0, "Invalid end of value nest " + std::to_string(-state.valueNest) + " > " +
                                    std::to_string(endTag));
            // A tag that also ends an enclosing value is read again by that value.
            if (endTag > -state.valueNest) oIn.setPos(oIn.getPos() - 4);
            --state.valueNest;
        }
        if (state.valueNest > 0) {
            // The enclosing value's state goes on in its next chunk, or ends.
            const int32_t next = oIn.readLong();
            if (isChunkLength(next)) oIn.readChunkStart(next);
            else oIn.setPos(oIn.getPos() - 4);
        }
        return instance;
    });
}

std::shared_ptr<cOrbValueBase> TypeSystem::instanceFor(cOrbStream& oIn, int32_t tag,
                                                       const std::shared_ptr<cOrbValueBase>& expected) {
    std::shared_ptr<cOrbValueBase> instance = expected;
    const int32_t typeInfo = tag & kTagTypeInfo;
    if (typeInfo == kTagOneId) {
        const std::string id = oIn.readValRepId();
        if (!expected) {
            const std::shared_ptr<cOrbValueFactory> factory = lookupValueFactory(id);
            if (!factory) raiseMarshal(1, "Need a ValueFactory for " + id);
            instance = factory->newUninitValue();
        } else if (const std::string expectedId = expected->getIds(0); !mZembra::repIdMatches(id, expectedId, false)) {
            const std::shared_ptr<cOrbValueFactory> factory = lookupValueFactory(id);
            if (!factory) raiseMarshal(1, "Need a ValueFactory for " + id + ". It must be an instance of " + expectedId);
            instance = factory->newUninitValue();
            if (instance && !mZembra::valueSupportsRepId(expectedId, instance, false))
                mZembra::raiseSys(SysEx::BAD_PARAM, 1, CompletedNO,
                                  "Cannot assign received " + id + " to expected " + expectedId);
        }
    } else if (typeInfo == kTagIdList) {
        // The ids are read and passed over: the caller's instance takes the state.
        const int32_t count = oIn.readLong();
        if (count == kIndirection) {
            oIn.readLong();
        } else {
            // Each id takes four octets at least.
            if (count < 0 || count > oIn.Available() / 4)
                raiseMarshal(0, "Invalid repository id count = " + std::to_string(count));
            for (int32_t i = 0; i < count; ++i) oIn.readValRepId();
        }
    }
    if (!instance) raiseMarshal(1, typeInfo == 0 ? "Missing valuetype info" : "No appropriate ValueFactory");
    return instance;
}

// --- The value-factory registry ---

std::shared_ptr<cOrbValueFactory> TypeSystem::registerValueFactory(
    const std::string& RepositoryId, const std::shared_ptr<cOrbValueFactory>& ValueFactory) {
    // Stored, a null factory would only fail later, in the middle of a read.
    if (!ValueFactory) mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "No ValueFactory for " + RepositoryId);
    if (!valueFactories_) valueFactories_ = std::make_unique<platform::Collection<std::shared_ptr<cOrbValueFactory>>>();
    std::shared_ptr<cOrbValueFactory> replaced;
    if (std::shared_ptr<cOrbValueFactory>* old = valueFactories_->find(RepositoryId)) {
        replaced = *old;
        valueFactories_->Remove(RepositoryId);
    }
    valueFactories_->Add(ValueFactory, RepositoryId);
    return replaced;
}

void TypeSystem::unregisterValueFactory(const std::string& RepositoryId) {
    if (valueFactories_ && valueFactories_->Contains(RepositoryId)) valueFactories_->Remove(RepositoryId);
}

std::shared_ptr<cOrbValueFactory> TypeSystem::lookupValueFactory(const std::string& RepositoryId) const {
    if (!valueFactories_) return nullptr;
    const std::shared_ptr<cOrbValueFactory>* factory = valueFactories_->find(RepositoryId);
    return factory ? *factory : nullptr;
}

}  // namespace zembra

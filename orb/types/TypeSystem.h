#pragma once
// The type system as the streams see it: TypeCodes, Anys and values read and written through a
// stream. The ORB owns one; the TypeCode cache and the value-factory registry belong here too.

#include <cstdint>
#include <memory>
#include <string>

#include "orb/platform/Collection.h"
#include "orb/transport/StreamTypes.h"
#include "orb/types/TypeCodeCache.h"

namespace zembra {

class cOrbValueFactory;

// Sources by concern: TypeSystem.cpp (TypeCodes, Any, abstract interfaces), TypeSystemValues.cpp
// (values on the wire, the value-factory registry).
class TypeSystem final : public StreamTypes {
public:
    // --- The value-factory registry: by repository id, without regard to case ---
    // The factory it replaces, or null. A null factory is refused (BAD_PARAM minor 0).
    std::shared_ptr<cOrbValueFactory> registerValueFactory(const std::string& RepositoryId,
                                                           const std::shared_ptr<cOrbValueFactory>& ValueFactory);
    void unregisterValueFactory(const std::string& RepositoryId);
    // Null when none is registered; never raises.
    std::shared_ptr<cOrbValueFactory> lookupValueFactory(const std::string& RepositoryId) const;
    // All factories go, as the ORB's destroy asks.
    void dropValueFactories() { valueFactories_.reset(); }

    // --- StreamTypes ---
    std::shared_ptr<cOrbTypeCode> readTypeCode(cOrbStream& oIn) override;
    void writeTypeCode(cOrbStream& oOut, const std::shared_ptr<cOrbTypeCode>& wVal) override;
    std::shared_ptr<cOrbAny> readAny(cOrbStream& oIn) override;
    void writeAny(cOrbStream& oOut, const std::shared_ptr<cOrbAny>& wVal) override;
    std::shared_ptr<cOrbValueBase> readValue(cOrbStream& oIn,
                                             const std::shared_ptr<cOrbValueBase>& oValueBase) override;
    void writeValue(cOrbStream& oOut, const std::shared_ptr<cOrbValueBase>& oValueBase) override;
    std::shared_ptr<cOrbAbstractBase> readAbstractValue(cOrbStream& oIn,
                                                        const std::shared_ptr<cOrbValueBase>& oValueBase) override;
    bool writeAbstractValue(cOrbStream& oOut, const std::shared_ptr<cOrbAbstractBase>& oAbstract) override;

    // The instance a received value's state goes into (readValue's choice).
    std::shared_ptr<cOrbValueBase> instanceFor(cOrbStream& oIn, int32_t tag,
                                               const std::shared_ptr<cOrbValueBase>& expected);

    // Made by the first registration.
    std::unique_ptr<platform::Collection<std::shared_ptr<cOrbValueFactory>>> valueFactories_;

    // The TypeCode factory and its cache, which the ORB's create members forward to.
    TypeCodeCache& typeCodes() { return typeCodes_; }
    const TypeCodeCache& typeCodes() const { return typeCodes_; }

private:
    // A TypeCode of a kind the factory makes, read from the wire with its parameters; it never
    // destroys what the cache holds, and what holds a TypeCode made outside the cache stays
    // outside too.
    std::shared_ptr<cOrbTypeCode> anonymousFromWire(int32_t kind, int32_t bound,
                                                    const std::shared_ptr<cOrbTypeCode>& content);
    std::shared_ptr<cOrbTypeCode> namedFromWire(int32_t kind, const std::string& id, const std::string& name,
                                                const std::shared_ptr<cOrbTypeCode>& content);
    void writeTypeCodeIn(cOrbStream& oOut, const std::shared_ptr<cOrbTypeCode>& wVal);

    TypeCodeCache typeCodes_;
};

}  // namespace zembra

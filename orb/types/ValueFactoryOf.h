#pragma once
// The value factories of the library: each makes new, empty instances of one value class, for a
// stream to fill. A client registers one with cOrbImpl::registerValueFactory under the id it
// expects (the value class's kRepositoryId); the library registers none itself.

#include <memory>

#include "orb/types/cOrbValueFactory.h"

namespace zembra {

template <class Value>
class ValueFactoryOf : public cOrbValueFactory {
public:
    using ValueType = Value;
    std::shared_ptr<cOrbValueBase> newUninitValue() override { return std::make_shared<Value>(); }

protected:
    ValueFactoryOf() = default;
};

}  // namespace zembra

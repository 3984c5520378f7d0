#pragma once
// The value classes of the tests: a test's class names its repository ids, says whether its state
// is chunked, and reads and writes its own state; the factories make its new, empty instances.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orb/foundation/mZembra.h"
#include "orb/types/ValueFactoryOf.h"
#include "orb/types/cOrbValueBase.h"
#include "orb/types/cOrbValueFactory.h"

namespace zembra::testing {

// The UniqueId is drawn from the process's counter at the first call, as the library's values do.
class TestValue : public cOrbValueBase {
public:
    // ids: the value's own repository id, then its base ids; custom: its state is chunked.
    explicit TestValue(std::vector<std::string> ids, bool custom = false) : ids_(std::move(ids)), custom_(custom) {}

    std::string_view className() const override { return "TestValue"; }
    int32_t UniqueId() override {
        if (uniqueId_ == 0) uniqueId_ = mZembra::nextUniqueID();
        return uniqueId_;
    }
    std::string getIds(int16_t item) override {
        return item >= 0 && static_cast<size_t>(item) < ids_.size() ? ids_[static_cast<size_t>(item)] : "";
    }
    bool isCustom() override { return custom_; }

private:
    std::vector<std::string> ids_;
    bool custom_;
    int32_t uniqueId_ = 0;
};

// Makes each instance with the test's function (for values made with arguments, or noted).
class TestValueFactory : public cOrbValueFactory {
public:
    explicit TestValueFactory(std::function<std::shared_ptr<cOrbValueBase>()> make) : make_(std::move(make)) {}
    std::string_view className() const override { return "TestValueFactory"; }
    std::shared_ptr<cOrbValueBase> newUninitValue() override { return make_(); }

private:
    std::function<std::shared_ptr<cOrbValueBase>()> make_;
};

// The factory of a value class made with no arguments.
template <class Value>
class TestFactoryOf final : public ValueFactoryOf<Value> {
public:
    std::string_view className() const override { return "TestFactoryOf"; }
};

}  // namespace zembra::testing

#pragma once
// A servant for tests: answers TypeId from a list, keeps its reference, records each operation
// execute is given and lets the test choose what execute does.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orb/core/cOrbSkeleton.h"
#include "orb/foundation/mZembra.h"

namespace zembra::testing {

class TestServant : public cOrbSkeleton {
public:
    using Execute = std::function<int32_t(const std::string& sOperation, cOrbStream& oIn, cOrbStream& oOut)>;

    explicit TestServant(std::vector<std::string> typeIds = {"IDL:Test/Servant:1.0"}, Execute onExecute = {})
        : ids(std::move(typeIds)), onExecute(std::move(onExecute)) {}

    // TypeId(i) answers ids[i], then "".
    std::vector<std::string> ids;
    // What execute does; without one it writes nothing and returns 0.
    Execute onExecute;
    // TypeId raises INTERNAL minor 7 when asked for this item.
    std::optional<int16_t> failingTypeId;
    // Every operation execute was given, and every item TypeId was asked for.
    std::vector<std::string> executed;
    std::vector<int16_t> typeIdItems;

    std::string_view className() const override { return "TestServant"; }

    std::string TypeId(int16_t Item) override {
        typeIdItems.push_back(Item);
        if (failingTypeId == Item) mZembra::raiseSys(SysEx::INTERNAL, 7, CompletedNO, "TypeId failed");
        return Item >= 0 && static_cast<size_t>(Item) < ids.size() ? ids[static_cast<size_t>(Item)] : std::string();
    }
    std::shared_ptr<cOrbObjRef> ObjRef() override { return ref_; }
    void ObjRef(const std::shared_ptr<cOrbObjRef>& value) override { ref_ = value; }
    int32_t execute(const std::string& sOperation, cOrbStream& oIn, cOrbStream& oOut) override {
        executed.push_back(sOperation);
        return onExecute ? onExecute(sOperation, oIn, oOut) : 0;
    }

private:
    std::shared_ptr<cOrbObjRef> ref_;
};

}  // namespace zembra::testing

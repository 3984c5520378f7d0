#pragma once
// The CORBA any: a TypeCode with a value of that type. Simple values sit in typed slots; a
// constructed value is a tree of component Anys. TypeCodes keep union labels as Anys of the
// discriminator type.
//
// Sources by concern: cOrbAny.cpp (the values: read, defaults, written).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orb/platform/AutomationObject.h"
#include "orb/platform/Variant.h"

namespace zembra {

class cOrbObject;
class cOrbStream;
class cOrbTypeCode;

class cOrbAny : public platform::AutomationObject {
public:
    std::string_view className() const override { return "cOrbAny"; }

    // --- Members in type-library order ---

    void initByReadValue(const std::shared_ptr<cOrbTypeCode>& oTC, cOrbStream& oIn);
    void initByDefaultValue(const std::shared_ptr<cOrbTypeCode>& oTC);
    void initByAnyValue(const std::shared_ptr<cOrbAny>& oAny);
    void writeValue(cOrbStream& oOut);
    // The TypeCode of the last init that succeeded, as given (an alias stays an alias).
    std::shared_ptr<cOrbTypeCode> getType() const { return oType_; }
    // That TypeCode with its aliases resolved.
    std::shared_ptr<cOrbTypeCode> getOrigType() const { return oOrigType_; }
    std::shared_ptr<cOrbAny> copy();

private:
    // The first step of every init: the resolved type and its kind, no components.
    void start(const std::shared_ptr<cOrbTypeCode>& oTC);
    void sizeComponents(int32_t count);
    void readFresh(const std::shared_ptr<cOrbTypeCode>& oTC, cOrbStream& oIn);
    void readBody(cOrbStream& oIn);
    // Takes the fields of an Any built aside; next gets the old ones.
    void takeOver(cOrbAny& next) noexcept;
    // depth and made bound the nesting and the components of one initByDefaultValue.
    void defaultFrom(const std::shared_ptr<cOrbTypeCode>& oTC, int32_t& depth, int64_t& made);
    void defaultBody(int32_t& depth, int64_t& made);
    void writeBody(cOrbStream& oOut);

    std::shared_ptr<cOrbTypeCode> oType_;
    std::shared_ptr<cOrbTypeCode> oOrigType_;
    int32_t lKind_ = 0;
    int32_t lCompCount_ = 0;
    int32_t lCurPos_ = 0;
    int16_t bBoolean_ = 0;
    uint8_t byOctet_ = 0;
    int16_t iShort_ = 0;
    int32_t lLong_ = 0;
    float fFloat_ = 0;
    double dDouble_ = 0;
    std::string sString_;
    std::shared_ptr<platform::AutomationObject> oObject_;
    std::shared_ptr<cOrbObject> oObjRef_;  // the value of tk_objref
    platform::Variant vLonglong_;
    std::vector<std::shared_ptr<cOrbAny>> aComponents_;
};

}  // namespace zembra

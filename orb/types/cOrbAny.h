#pragma once
// The CORBA any: a TypeCode with a value of that type. Simple values sit in typed slots; a
// constructed value is a tree of component Anys. A sequence or array of a plain type read from a
// stream is held as its octets (HeldAnyValue) until something reaches into its components, which
// are then built from them. TypeCodes keep union labels as Anys of the discriminator type.
//
// Sources by concern: cOrbAny.cpp (the values: read, defaults, written), cOrbAnyNavigation.cpp
// (the position, sequence lengths, unions), cOrbAnyAccess.cpp (typed insert and get),
// cOrbAnyHeld.cpp (the components of a held value built).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orb/platform/AutomationObject.h"
#include "orb/platform/Variant.h"

namespace zembra {

class HeldAnyValue;
class cOrbAbstractBase;
class cOrbObject;
class cOrbStream;
class cOrbTypeCode;
class cOrbValueBase;
class cOrblongdouble;

class cOrbAny : public platform::AutomationObject {
public:
    cOrbAny();
    ~cOrbAny() override;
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
    // Position -1 is the Any itself; 0 to componentCount() - 1 a component.
    bool setPos(int32_t index);
    void rewind();
    bool nextPos();
    int32_t componentCount() const { return lCompCount_; }
    // The component itself, not a copy.
    std::shared_ptr<cOrbAny> currentComponent();
    std::shared_ptr<cOrbAny> copy();

    // Typed access: each call goes down the tree as far as the positions lead, then asks for
    // the kind of the Any reached.
    void insertBoolean(bool val);
    void insertOctet(uint8_t val);
    void insertChar(uint8_t val);
    void insertShort(int16_t val);
    void insertUshort(int16_t val);
    void insertLong(int32_t val);
    void insertUlong(int32_t val);
    void insertFloat(float val);
    void insertDouble(double val);
    void insertString(std::string_view val);
    void insertReference(const std::shared_ptr<cOrbObject>& val);
    void insertTypecode(const std::shared_ptr<cOrbTypeCode>& val);
    void insertLonglong(const platform::Variant& val);
    void insertUlonglong(const platform::Variant& val);
    void insertLongdouble(const std::shared_ptr<cOrblongdouble>& val);
    void insertWchar(int16_t val);
    void insertWstring(std::string_view val);
    void insertAny(const std::shared_ptr<cOrbAny>& val);
    void insertVal(const std::shared_ptr<cOrbValueBase>& val);
    void insertAbstract(const std::shared_ptr<cOrbAbstractBase>& val);
    bool getBoolean();
    uint8_t getOctet();
    uint8_t getChar();
    int16_t getShort();
    int16_t getUshort();
    int32_t getLong();
    int32_t getUlong();
    float getFloat();
    double getDouble();
    bool isString();
    std::string getString();
    std::shared_ptr<cOrbObject> getReference();
    std::shared_ptr<cOrbTypeCode> getTypecode();
    platform::Variant getLonglong();
    platform::Variant getUlonglong();
    std::shared_ptr<cOrblongdouble> getLongdouble();
    int16_t getWchar();
    std::string getWstring();
    std::shared_ptr<cOrbAny> getAny();
    std::shared_ptr<cOrbValueBase> getVal();
    std::shared_ptr<cOrbAbstractBase> getAbstract();

    // The Any itself, whatever the position.
    int32_t seqGetLength();
    void seqSetLength(int32_t newLen);

    // Union values are not supported beyond these steps.
    std::shared_ptr<cOrbAny> unionGetDiscriminator();
    void unionSetDiscriminator(const std::shared_ptr<cOrbAny>& disc);
    void unionSetToDefaultMember();
    void unionSetToNoActiveMember();
    bool unionHasNoActiveMember();
    std::shared_ptr<cOrbAny> unionMember();

private:
    // The first step of every init: the resolved type and its kind, no components.
    void start(const std::shared_ptr<cOrbTypeCode>& oTC);
    void sizeComponents(int32_t count);
    void readFresh(const std::shared_ptr<cOrbTypeCode>& oTC, cOrbStream& oIn);
    void readBody(cOrbStream& oIn);
    // The kinds whose value is one slot (bound: of a string); false for the others.
    bool readSlot(cOrbStream& oIn, int32_t bound);
    // A held value's components built, the position kept; nothing for a value not held.
    void materialise();
    void buildHeld(const HeldAnyValue& held, int32_t node, cOrbStream& in);
    // Takes the fields of an Any built aside; next gets the old ones.
    void takeOver(cOrbAny& next) noexcept;
    // depth and made bound the nesting and the components of one initByDefaultValue.
    void defaultFrom(const std::shared_ptr<cOrbTypeCode>& oTC, int32_t& depth, int64_t& made);
    void defaultBody(int32_t& depth, int64_t& made);
    void writeBody(cOrbStream& oOut);
    // The Any that typed access reaches by following the positions down.
    cOrbAny& reached();
    // That Any when it has one of the kinds, else BAD_PARAM.
    template <class... Kinds>
    cOrbAny& reachedOf(Kinds... kinds);
    // The Any itself when it is of kind, else BAD_PARAM.
    void requireKind(int32_t kind) const;
    void insertText(std::string_view val, int32_t kind);
    std::shared_ptr<cOrbAny> unionComponent(size_t index) const;
    // A union left with its discriminator and count components (1: no active member, 2: one).
    void unionSetComponentCount(std::string_view label, int32_t count);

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
    // Set instead of aComponents_ while the value is held.
    std::unique_ptr<HeldAnyValue> held_;
};

}  // namespace zembra

#pragma once
// What the three member records (cCBStructMember, cCBUnionMember, cCBValueMember) share: the
// member's name, its type and the interface-repository object that defines the type. Object
// fields hold the objects given, shared, not copied.

#include <memory>
#include <string>

#include "orb/platform/AutomationObject.h"

namespace zembra {

class cOrbStream;
class cOrbTypeCode;
class cCBIDLType;

class MemberRecord : public platform::AutomationObject {
public:
    std::string name() const { return name_; }
    void name(const std::string& value) { name_ = value; }
    std::shared_ptr<cOrbTypeCode> p_type() const { return p_type_; }
    void p_type(const std::shared_ptr<cOrbTypeCode>& value) { p_type_ = value; }
    // Usually nil.
    std::shared_ptr<cCBIDLType> type_def() const { return type_def_; }
    void type_def(const std::shared_ptr<cCBIDLType>& value) { type_def_ = value; }

protected:
    MemberRecord() = default;

    // The CDR fields every record ends with (a value member adds its access after them): the
    // type, then the type definition as an object reference.
    void readTypeFields(cOrbStream& oIn);
    void writeTypeFields(cOrbStream& oOut) const;

private:
    std::string name_;
    std::shared_ptr<cOrbTypeCode> p_type_;
    std::shared_ptr<cCBIDLType> type_def_;
};

}  // namespace zembra

#pragma once
// What the three member records (cCBStructMember, cCBUnionMember, cCBValueMember) share: the
// member's name, its type and the interface-repository object that defines the type. Object
// fields hold the objects given, shared, not copied.

#include <memory>
#include <string>

#include "orb/platform/AutomationObject.h"

namespace zembra {

class cOrbTypeCode;
class cCBIDLType;

class MemberRecord : public platform::AutomationObject {
public:
    std::string name() const { return name_; }
    void name(const std::string& value) { name_ = value; }
    std::shared_ptr<cOrbTypeCode> p_type() const { return p_type_; }
    void p_type(const std::shared_ptr<cOrbTypeCode>& value) { p_type_ = value; }
    // Usually nil.
    std::shared_ptr<cCBIDLType> type_def() const;
    void type_def(const std::shared_ptr<cCBIDLType>& value);

protected:
    MemberRecord() = default;

private:
    std::string name_;
    std::shared_ptr<cOrbTypeCode> p_type_;
    std::shared_ptr<cCBIDLType> type_def_;
};

}  // namespace zembra

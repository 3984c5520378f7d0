#pragma once
// CORBA::UnionMember: one member of a union with its case label, as a client hands it to the
// TypeCode factory in a cCBUnionMemberSeq. Its fields travel in CDR in this order.

#include <cstdint>
#include <memory>
#include <string>

#include "orb/platform/AutomationObject.h"

namespace zembra {

class cOrbStream;
class cOrbAny;
class cOrbTypeCode;
class cCBIDLType;

class cCBUnionMember : public platform::AutomationObject {
public:
    std::string_view className() const override { return "cCBUnionMember"; }

    // --- Members in type-library order ---

    std::string name() const { return name_; }
    void name(const std::string& value) { name_ = value; }
    // The case label as an Any of the discriminator's type; shared, not copied.
    std::shared_ptr<cOrbAny> label() const { return label_; }
    void label(const std::shared_ptr<cOrbAny>& value) { label_ = value; }
    std::shared_ptr<cOrbTypeCode> p_type() const { return p_type_; }
    void p_type(const std::shared_ptr<cOrbTypeCode>& value) { p_type_ = value; }
    // The interface-repository object that defines the type, usually nil.
    std::shared_ptr<cCBIDLType> type_def() const;
    void type_def(const std::shared_ptr<cCBIDLType>& value);
    void initByRead(cOrbStream& oIn);
    void writeMe(cOrbStream& oOut);
    void initByAny(const std::shared_ptr<cOrbAny>& oAny);
    void insertIntoAny(const std::shared_ptr<cOrbAny>& oAny);

private:
    std::string name_;
    std::shared_ptr<cOrbAny> label_;
    std::shared_ptr<cOrbTypeCode> p_type_;
    std::shared_ptr<cCBIDLType> type_def_;
};

}  // namespace zembra

#pragma once
// CORBA::ValueMember: one state member of a valuetype with its visibility, as a client hands it
// to the TypeCode factory in a cCBValueMemberSeq. Its fields travel in CDR in this order.

#include <cstdint>
#include <memory>
#include <string>

#include "orb/platform/AutomationObject.h"

namespace zembra {

class cOrbStream;
class cOrbAny;
class cOrbTypeCode;
class cCBIDLType;

class cCBValueMember : public platform::AutomationObject {
public:
    std::string_view className() const override { return "cCBValueMember"; }

    // --- Members in type-library order ---

    std::string name() const { return name_; }
    void name(const std::string& value) { name_ = value; }
    std::string id() const { return id_; }
    void id(const std::string& value) { id_ = value; }
    std::string defined_in() const { return defined_in_; }
    void defined_in(const std::string& value) { defined_in_ = value; }
    std::string version() const { return version_; }
    void version(const std::string& value) { version_ = value; }
    std::shared_ptr<cOrbTypeCode> p_type() const { return p_type_; }
    void p_type(const std::shared_ptr<cOrbTypeCode>& value) { p_type_ = value; }
    // The interface-repository object that defines the type, usually nil.
    std::shared_ptr<cCBIDLType> type_def() const;
    void type_def(const std::shared_ptr<cCBIDLType>& value);
    // The member's visibility (0 private, 1 public).
    int16_t access() const { return access_; }
    void access(int16_t value) { access_ = value; }
    void initByRead(cOrbStream& oIn);
    void writeMe(cOrbStream& oOut);
    void initByAny(const std::shared_ptr<cOrbAny>& oAny);
    void insertIntoAny(const std::shared_ptr<cOrbAny>& oAny);

private:
    std::string name_;
    std::string id_;
    std::string defined_in_;
    std::string version_;
    std::shared_ptr<cOrbTypeCode> p_type_;
    std::shared_ptr<cCBIDLType> type_def_;
    int16_t access_ = 0;
};

}  // namespace zembra

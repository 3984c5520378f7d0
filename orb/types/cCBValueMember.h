#pragma once
// CORBA::ValueMember: one state member of a valuetype with its visibility, as a client hands it
// to the TypeCode factory in a cCBValueMemberSeq. In CDR: name, id, defined_in, version, type,
// type definition, access.

#include <cstdint>
#include <memory>
#include <string>

#include "orb/types/MemberRecord.h"

namespace zembra {

class cOrbStream;
class cOrbAny;

class cCBValueMember : public MemberRecord {
public:
    std::string_view className() const override { return "cCBValueMember"; }

    // --- Members in type-library order (name, p_type and type_def are MemberRecord's) ---

    std::string id() const { return id_; }
    void id(const std::string& value) { id_ = value; }
    std::string defined_in() const { return defined_in_; }
    void defined_in(const std::string& value) { defined_in_ = value; }
    std::string version() const { return version_; }
    void version(const std::string& value) { version_ = value; }
    // The member's visibility (0 private, 1 public).
    int16_t access() const { return access_; }
    void access(int16_t value) { access_ = value; }
    void initByRead(cOrbStream& oIn);
    void writeMe(cOrbStream& oOut);
    void initByAny(const std::shared_ptr<cOrbAny>& oAny);
    void insertIntoAny(const std::shared_ptr<cOrbAny>& oAny);

private:
    std::string id_;
    std::string defined_in_;
    std::string version_;
    int16_t access_ = 0;
};

}  // namespace zembra

#pragma once
// CORBA::UnionMember: one member of a union with its case label, as a client hands it to the
// TypeCode factory in a cCBUnionMemberSeq. In CDR: name, label, type, type definition.

#include <cstdint>
#include <memory>
#include <string>

#include "orb/types/MemberRecord.h"

namespace zembra {

class cOrbStream;
class cOrbAny;

class cCBUnionMember : public MemberRecord {
public:
    std::string_view className() const override { return "cCBUnionMember"; }

    // --- Members in type-library order (name, p_type and type_def are MemberRecord's) ---

    // The case label, an Any of the discriminator's type; shared, not copied.
    std::shared_ptr<cOrbAny> label() const { return label_; }
    void label(const std::shared_ptr<cOrbAny>& value) { label_ = value; }
    void initByRead(cOrbStream& oIn);
    void writeMe(cOrbStream& oOut);
    void initByAny(const std::shared_ptr<cOrbAny>& oAny);
    void insertIntoAny(const std::shared_ptr<cOrbAny>& oAny);

private:
    std::shared_ptr<cOrbAny> label_;
};

}  // namespace zembra

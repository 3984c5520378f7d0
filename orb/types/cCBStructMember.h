#pragma once
// CORBA::StructMember: one member of a struct or an exception, as a client hands it to the
// TypeCode factory in a cCBStructMemberSeq. In CDR: name, type, type definition.

#include <cstdint>
#include <memory>
#include <string>

#include "orb/types/MemberRecord.h"

namespace zembra {

class cOrbStream;
class cOrbAny;

class cCBStructMember : public MemberRecord {
public:
    std::string_view className() const override { return "cCBStructMember"; }

    // --- Members in type-library order (name, p_type and type_def are MemberRecord's) ---

    void initByRead(cOrbStream& oIn);
    void writeMe(cOrbStream& oOut);
    void initByAny(const std::shared_ptr<cOrbAny>& oAny);
    void insertIntoAny(const std::shared_ptr<cOrbAny>& oAny);
};

}  // namespace zembra

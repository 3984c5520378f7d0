#pragma once
// A sequence class that is also a valuetype: the RMI-IIOP boxed arrays (c_BooleanSeq, c_ByteSeq,
// c_LongSeq, c_AnySeq, cCBWStringValueSeq). As a value (OneIdValue) its state is the whole
// sequence, unbounded, under the repository id of its kind (Kind::kRmiId).
//
// The value members share their names with sequence members (initByRead, writeMe); both sets stay
// reachable, told apart by their parameters.
//
// The members are defined in ValueSequenceOfImpl.h, which the classes' sources include.

#include <string_view>

#include "orb/types/OneIdValue.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

template <class Kind>
class ValueSequenceOf : public SequenceOf<Kind>, public OneIdValue {
public:
    using SequenceOf<Kind>::initByRead;
    using SequenceOf<Kind>::writeMe;

    static constexpr std::string_view kRepositoryId = Kind::kRmiId;

    // --- cOrbValueBase ---
    // The sequence read as unbounded: Boundary becomes 0.
    void initByRead(cOrbStream& oIn) override;
    // The whole sequence written: Boundary becomes 0.
    void writeMe(cOrbStream& oOut) override;

protected:
    ValueSequenceOf() : OneIdValue(kRepositoryId) {}
};

}  // namespace zembra

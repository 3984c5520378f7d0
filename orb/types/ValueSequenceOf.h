#pragma once
// A sequence class that is also a valuetype: the RMI-IIOP boxed arrays (c_BooleanSeq, c_ByteSeq,
// c_LongSeq, c_AnySeq, cCBWStringValueSeq). As a value its state is the whole sequence, unbounded,
// under the repository id of its kind (Kind::kRmiId); it draws its UniqueId on first use.
//
// The value members share their names with sequence members (initByRead, writeMe); both sets stay
// reachable, told apart by their parameters.
//
// The members are defined in ValueSequenceOfImpl.h, which the classes' sources include.

#include <cstdint>
#include <string>

#include "orb/types/SequenceOf.h"
#include "orb/types/cOrbValueBase.h"

namespace zembra {

template <class Kind>
class ValueSequenceOf : public SequenceOf<Kind>, public cOrbValueBase {
public:
    using SequenceOf<Kind>::initByRead;
    using SequenceOf<Kind>::writeMe;

    static constexpr std::string_view kRepositoryId = Kind::kRmiId;

    // --- cOrbValueBase ---
    int32_t UniqueId() override;
    // The sequence read as unbounded: Boundary becomes 0.
    void initByRead(cOrbStream& oIn) override;
    // The whole sequence written: Boundary becomes 0.
    void writeMe(cOrbStream& oOut) override;
    // Item 0 the array's id; no base ids.
    std::string getIds(int16_t Item) override;
    bool isCustom() override { return false; }

protected:
    ValueSequenceOf() = default;

private:
    int32_t lUniqueId_ = 0;  // 0 until first asked for
};

}  // namespace zembra

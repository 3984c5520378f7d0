#pragma once
// IDL sequence<octet>: the octets travel in one run each way. Also the RMI-IIOP boxed array of
// bytes.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"
#include "orb/types/ValueSequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::Byte>;
extern template class ValueSequenceOf<seqkind::Byte>;

class c_ByteSeq final : public ValueSequenceOf<seqkind::Byte> {
public:
    std::string_view className() const override { return "c_ByteSeq"; }
};

}  // namespace zembra

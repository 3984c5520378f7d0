#pragma once
// IDL sequence<char>, each element the char's octet: the octets travel in one run each way.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::Char>;

class c_CharSeq final : public SequenceOf<seqkind::Char> {
public:
    std::string_view className() const override { return "c_CharSeq"; }
};

}  // namespace zembra

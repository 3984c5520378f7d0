#pragma once
// IDL sequence<wchar>, each element one UTF-16 code unit.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::Wchar>;

class c_WcharSeq final : public SequenceOf<seqkind::Wchar> {
public:
    std::string_view className() const override { return "c_WcharSeq"; }
};

}  // namespace zembra

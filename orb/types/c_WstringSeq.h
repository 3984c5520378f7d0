#pragma once
// IDL sequence<wstring>: wide strings held as UTF-8 text, copied in and out.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::Wstring>;

class c_WstringSeq final : public SequenceOf<seqkind::Wstring> {
public:
    std::string_view className() const override { return "c_WstringSeq"; }
};

}  // namespace zembra

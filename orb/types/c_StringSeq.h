#pragma once
// IDL sequence<string>: strings (UTF-8) copied in and out. The ORB lists its initial references in
// one and hands enum member names to the TypeCode factory in one.

#include "orb/types/SequenceKinds.h"
#include "orb/types/SequenceOf.h"

namespace zembra {

extern template class SequenceOf<seqkind::String>;

class c_StringSeq final : public SequenceOf<seqkind::String> {
public:
    std::string_view className() const override { return "c_StringSeq"; }
};

}  // namespace zembra

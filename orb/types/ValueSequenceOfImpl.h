#pragma once
// The value members of ValueSequenceOf<Kind>. Included by the sources of the value sequences, each
// of which instantiates its own (template class ValueSequenceOf<seqkind::X>;).

#include "orb/foundation/Handler.h"
#include "orb/types/SequenceOfImpl.h"
#include "orb/types/ValueSequenceOf.h"

namespace zembra {

template <class Kind>
void ValueSequenceOf<Kind>::initByRead(cOrbStream& oIn) {
    labeled("sequence.read", [&] { this->initByRead(oIn, 0); });
}

template <class Kind>
void ValueSequenceOf<Kind>::writeMe(cOrbStream& oOut) {
    labeled("sequence.write", [&] { this->writeMe(oOut, 0); });
}

}  // namespace zembra

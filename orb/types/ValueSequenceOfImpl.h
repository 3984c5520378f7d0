#pragma once
// The value members of ValueSequenceOf<Kind>. Included by the sources of the value sequences, each
// of which instantiates its own (template class ValueSequenceOf<seqkind::X>;).

#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"
#include "orb/types/SequenceOfImpl.h"
#include "orb/types/ValueSequenceOf.h"

namespace zembra {

template <class Kind>
int32_t ValueSequenceOf<Kind>::UniqueId() {
    if (lUniqueId_ == 0) lUniqueId_ = mZembra::nextUniqueID();
    return lUniqueId_;
}

template <class Kind>
void ValueSequenceOf<Kind>::initByRead(cOrbStream& oIn) {
    labeled("sequence.read", [&] { this->initByRead(oIn, 0); });
}

template <class Kind>
void ValueSequenceOf<Kind>::writeMe(cOrbStream& oOut) {
    labeled("sequence.write", [&] { this->writeMe(oOut, 0); });
}

template <class Kind>
std::string ValueSequenceOf<Kind>::getIds(int16_t Item) {
    return Item == 0 ? std::string(kRepositoryId) : std::string();
}

}  // namespace zembra

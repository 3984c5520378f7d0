// Members of c_StringSeq whose tasks are still to come. Until then each raises NO_IMPLEMENT
// minor 0.

#include "orb/foundation/mZembra.h"
#include "orb/types/c_StringSeq.h"

namespace zembra {
using mZembra::notYet;

int32_t c_StringSeq::getItems(std::vector<std::string>&) const { notYet(); }
void c_StringSeq::setItems(const std::vector<std::string>&, int32_t) { notYet(); }
void c_StringSeq::initByRead(cOrbStream&, int32_t) { notYet(); }
void c_StringSeq::writeMe(cOrbStream&, int32_t) { notYet(); }
void c_StringSeq::initByAny(const std::shared_ptr<cOrbAny>&) { notYet(); }
void c_StringSeq::insertIntoAny(const std::shared_ptr<cOrbAny>&) { notYet(); }

}  // namespace zembra

// Members of cOrbStream whose encodings are built later: GIOP framing, object references,
// valuetypes, TypeCodes and Any. Until then each raises NO_IMPLEMENT minor 0.

#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {
namespace {

[[noreturn]] void notYet() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }

}  // namespace

// --- GIOP framing ---

void cOrbStream::sendGIOPToReadAgain() { notYet(); }
void cOrbStream::writeGIOPHead() { notYet(); }
void cOrbStream::sendGIOPToSocket(uint8_t, const std::shared_ptr<cOrbSocket>&) { notYet(); }
void cOrbStream::sendToIOR(std::string&) { notYet(); }
void cOrbStream::recvFromIOR(const std::string&) { notYet(); }
int16_t cOrbStream::recvGIOPFromSocket(const std::shared_ptr<cOrbSocket>&) { notYet(); }
bool cOrbStream::isComplete() const { notYet(); }
bool cOrbStream::addFragment(const std::shared_ptr<cOrbStream>&) { notYet(); }
void cOrbStream::dumpBuffer(const std::string&) { notYet(); }

// --- Valuetypes ---

std::shared_ptr<cOrbValueBase> cOrbStream::readValue(const std::shared_ptr<cOrbValueBase>&) { notYet(); }
void cOrbStream::writeValue(const std::shared_ptr<cOrbValueBase>&) { notYet(); }

// --- TypeCodes and Any ---

std::shared_ptr<cOrbAny> cOrbStream::readAny() { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbStream::readTypeCode() { notYet(); }
void cOrbStream::writeAny(const std::shared_ptr<cOrbAny>&) { notYet(); }
void cOrbStream::writeTypeCode(const std::shared_ptr<cOrbTypeCode>&) { notYet(); }

}  // namespace zembra

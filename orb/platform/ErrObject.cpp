/*
 * Chooses the record behind an error object: the current error for one made by library(), its own
 * record for the others.
 */
#include "orb/platform/ErrObject.h"

#include "orb/platform/OrbError.h"

namespace zembra::platform {

std::shared_ptr<ErrObject> ErrObject::library() {
    return std::make_shared<ErrObject>(LibraryTag{});
}

const ErrorRecord& ErrObject::record() const { return library_ ? currentError() : own_; }

ErrorRecord& ErrObject::rec() { return library_ ? currentError() : own_; }

void ErrObject::Raise() const { raise(record()); }

}  // namespace zembra::platform

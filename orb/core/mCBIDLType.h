#pragma once
// The module of the IDLType stub: narrowing an object to a cCBIDLType.

#include <memory>

namespace zembra {
class cCBIDLType;
class cOrbObject;
}  // namespace zembra

namespace zembra::mCBIDLType {

// Null for a null object or one without a reference; otherwise a new stub on the object's
// reference, once the object has answered _is_a for the IDLType id (no message when the
// reference already carries that id). UNKNOWN minor 0 for an object of another type.
std::shared_ptr<cCBIDLType> narrow(const std::shared_ptr<cOrbObject>& obj);

// The same without asking the object: what unmarshalling uses (a type_def read from a stream or
// an Any), so that reading never opens a connection to a host named in the data nor waits for
// a reply while a message is half read.
std::shared_ptr<cCBIDLType> narrowUnchecked(const std::shared_ptr<cOrbObject>& obj);

}  // namespace zembra::mCBIDLType

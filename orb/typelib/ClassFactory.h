#pragma once
// Creates the library's classes by name. A class of the description that the library does not
// build yet, an interface class and an unknown name each fail with their own error:
//   interface      NO_IMPLEMENT minor 0, completion NO, "<name> is just an interface"
//   not built yet  NO_IMPLEMENT minor 0, completion NO, "<name> is not implemented yet"
//   unknown        BAD_PARAM minor 0, completion NO, "Zembra has no class <name>"

#include <memory>
#include <span>
#include <string_view>

#include "orb/platform/AutomationObject.h"
#include "orb/typelib/TypeLibrary.h"

namespace zembra::typelib {

// A new object of the class, its name compared without regard to case.
std::shared_ptr<platform::AutomationObject> createObject(std::string_view className);
std::shared_ptr<platform::AutomationObject> createObject(ClassId id);

// True when createObject makes the class: it is built and not an interface.
bool canCreate(ClassId id);
// The classes that createObject makes, in the library's order.
std::span<const ClassId> creatableClasses();

}  // namespace zembra::typelib

#pragma once
// The repository ids of a CosNaming naming context and of the user exceptions of its "resolve".

#include <string>

namespace zembra::testing {

inline const std::string kNamingContextId = "IDL:omg.org/CosNaming/NamingContext:1.0";
inline const std::string kNotFoundId = "IDL:omg.org/CosNaming/NamingContext/NotFound:1.0";
inline const std::string kCannotProceedId = "IDL:omg.org/CosNaming/NamingContext/CannotProceed:1.0";
inline const std::string kInvalidNameId = "IDL:omg.org/CosNaming/NamingContext/InvalidName:1.0";

}  // namespace zembra::testing

/*
 * Builds the texts of the member-less user exceptions: the fixed kind supplies id and class name,
 * and addInfos gathers what Source and Description add.
 */
#include "orb/foundation/StandardUserException.h"

namespace zembra {

std::string StandardUserException::TypeId() const { return std::string(kind_.repoId); }

std::string StandardUserException::Source() const { return Source_; }

std::string StandardUserException::Description() const {
    std::string d = "CORBA User Exception: [";
    d += kind_.repoId;
    d += "], ";
    d += kind_.className;
    d += detail_;
    return d;
}

// Labels go in front, details at the end: "b" then "a" gives Source "a: b".
void StandardUserException::addInfos(const std::string& SourcePrefix, const std::string& PostDescr) {
    prefixSource(Source_, SourcePrefix, ": ");
    if (!PostDescr.empty()) detail_ += ", " + PostDescr;
}

std::shared_ptr<cOrbException> StandardUserException::thisOrbException() { return selfAs(this); }

}  // namespace zembra

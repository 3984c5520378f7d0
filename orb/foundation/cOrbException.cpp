/*
 * Holds a user exception as two strings, a source that grows at the front and a description that
 * grows at the back, with the repository id found again by parsing the description.
 */
#include "orb/foundation/cOrbException.h"

#include "orb/foundation/mZembra.h"

namespace zembra {

std::string cOrbException::TypeId() const {
    // A missing "[" carries npos into close, so one test covers both brackets. "[]" passes it and
    // yields an empty id.
    size_t open = Description_.find('[');
    size_t close = open == std::string::npos ? open : Description_.find(']', open);
    if (close == std::string::npos)
        mZembra::raiseOrbErr(mZembra::kErrCheck,
                             "Empty or invalid description, Descr= " + Description_ + ", Source= " + Source_,
                             "TypeId");
    return Description_.substr(open + 1, close - open - 1);
}

std::string cOrbException::Source() const { return Source_; }

std::string cOrbException::Description() const { return Description_; }

void cOrbException::addInfos(const std::string& SourcePrefix, const std::string& PostDescr) {
    prefixSource(Source_, SourcePrefix, ":");
    // The first detail becomes the whole description, with no leading ", ".
    if (Description_.empty())
        Description_ = PostDescr;
    else if (!PostDescr.empty())
        Description_ += ", " + PostDescr;
}

void cOrbException::prefixSource(std::string& source, std::string_view prefix, std::string_view joiner) {
    if (source.empty())
        source = prefix;
    else if (!prefix.empty())
        source = std::string(prefix) + std::string(joiner) + source;
}

}  // namespace zembra

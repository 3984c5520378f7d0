#pragma once
// A CORBA user exception. Every user exception class implements this interface (an application's
// own exception classes derive from it); it is also a usable class of its own, whose Description
// carries the repository id in brackets.

#include <memory>
#include <string>
#include <string_view>

#include "orb/foundation/CdrReader.h"
#include "orb/foundation/CdrWriter.h"
#include "orb/platform/AutomationObject.h"

namespace zembra {

class cOrbException : public virtual platform::AutomationObject {
public:
    std::string_view className() const override { return "cOrbException"; }

    // The repository id: the text inside the first brackets of the Description.
    virtual std::string TypeId() const;
    virtual std::string Source() const;
    virtual std::string Description() const;
    // Puts a label in front of the Source and appends a detail to the Description.
    virtual void addInfos(const std::string& SourcePrefix = "", const std::string& PostDescr = "");
    // Reads the members that follow the id in a USER_EXCEPTION reply body.
    virtual void initByRead(CdrReader& oIn);
    // Writes the id and the members.
    virtual void writeMe(CdrWriter& oOut) const;

protected:
    // source becomes prefix when it is empty, else prefix + joiner + source when prefix is not empty.
    static void prefixSource(std::string& source, std::string_view prefix, std::string_view joiner);

private:
    std::string Source_;
    std::string Description_;
};

}  // namespace zembra

#pragma once
// The library's own user exceptions (InvalidName, BadKind, Bounds): no members, differing only in
// repository id, class name and labels. Their Source and detail are kept apart from the plain
// cOrbException's fields, and addInfos joins labels with ": ".

#include <memory>
#include <string>
#include <string_view>

#include "orb/foundation/cOrbException.h"

namespace zembra {

class cOrbAny;

struct UserExceptionKind {
    std::string_view repoId;
    std::string_view className;
    std::string_view readLabel;
    std::string_view writeLabel;
};

class StandardUserException : public cOrbException {
public:
    std::string_view className() const override { return kind_.className; }

    std::string TypeId() const override;
    std::string Source() const override;
    std::string Description() const override;
    void addInfos(const std::string& SourcePrefix = "", const std::string& PostDescr = "") override;
    void initByRead(CdrReader& oIn) override;
    void writeMe(CdrWriter& oOut) const override;

    // The object itself, in the form raiseUserEx takes.
    std::shared_ptr<cOrbException> thisOrbException();
    void initByAny(cOrbAny& oAny);
    void insertIntoAny(cOrbAny& oAny);

protected:
    explicit StandardUserException(const UserExceptionKind& kind) : kind_(kind) {}

private:
    UserExceptionKind kind_;
    std::string Source_;
    std::string detail_;
};

}  // namespace zembra

#pragma once
// The value box CORBA::StringValue: one string carried as a valuetype. The ORB also keeps the URL
// text of each initial reference in one.

#include <cstdint>
#include <string>

#include "orb/types/cOrbValueBase.h"

namespace zembra {

class cCBStringValue : public cOrbValueBase {
public:
    std::string_view className() const override { return "cCBStringValue"; }

    // --- Members in type-library order ---

    std::string Value() const { return Value_; }
    void Value(const std::string& value) { Value_ = value; }

    // --- cOrbValueBase ---
    int32_t UniqueId() override;
    void initByRead(cOrbStream& oIn) override;
    void writeMe(cOrbStream& oOut) override;
    std::string getIds(int16_t Item) override;
    bool isCustom() override;

private:
    std::string Value_;
};

}  // namespace zembra

#pragma once
// What the value boxes CORBA::StringValue and CORBA::WStringValue share: one text carried as a
// valuetype under the box's repository id (OneIdValue). Form says which string
// form travels (narrow or wide), the id and the labels; each box is a thin named type over
// StringValueBox<Form>.
//
// The members are defined in StringValueBoxImpl.h, which each box's source includes.

#include <cstdint>
#include <string>
#include <string_view>

#include "orb/types/OneIdValue.h"

namespace zembra {
namespace valuebox {

struct Narrow {
    static constexpr bool kWide = false;
    static constexpr std::string_view kId = "IDL:omg.org/CORBA/StringValue:1.0";
    static constexpr std::string_view kReadLabel = "StringValue.read";
    static constexpr std::string_view kWriteLabel = "StringValue.write";
};
struct Wide {
    static constexpr bool kWide = true;
    static constexpr std::string_view kId = "IDL:omg.org/CORBA/WStringValue:1.0";
    static constexpr std::string_view kReadLabel = "WStringValue.read";
    static constexpr std::string_view kWriteLabel = "WStringValue.write";
};

}  // namespace valuebox

template <class Form>
class StringValueBox : public OneIdValue {
public:
    static constexpr std::string_view kRepositoryId = Form::kId;

    // --- Members in type-library order ---

    // The boxed text; "" at first.
    std::string Value() const { return Value_; }
    void Value(const std::string& value) { Value_ = value; }

    // --- cOrbValueBase ---
    void initByRead(cOrbStream& oIn) override;
    void writeMe(cOrbStream& oOut) override;

protected:
    StringValueBox() : OneIdValue(kRepositoryId) {}

private:
    std::string Value_;
};

}  // namespace zembra

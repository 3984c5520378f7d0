// CosNaming names on the wire, and the NamingContext exceptions whose members are plain data.

#include <cstdint>
#include <string>
#include <vector>

#include "orb/foundation/CdrReader.h"
#include "orb/foundation/CdrWriter.h"
#include "orb/foundation/Handler.h"
#include "orb/foundation/mZembra.h"

namespace zembra::mZembra {
namespace {

// NotFound's why, by its value.
std::string notFoundReason(uint32_t why) {
    constexpr std::string_view kReasons[] = {"missing_node", "not_context", "not_object"};
    // A value past the table comes out as its number, so 1 gives "not_context" and 7 gives "7".
    if (why < std::size(kReasons)) return std::string(kReasons[why]);
    return std::to_string(why);
}

}  // namespace

// Count, id, kind is the order nameServiceNameRead relies on. The name "a.b/c" goes out as 2, "a",
// "b", "c" and an empty string: a missing kind is still written. An empty sName gives count 1 and
// two empty strings.
void nameServiceNameWrite(CdrWriter& oOut, const std::string& sName) {
    labeled("nameServiceNameWrite", [&] {
        const std::vector<NameComponent> components = nameComponents(sName);
        oOut.writeUlong(static_cast<int32_t>(components.size()));
        for (const NameComponent& c : components) {
            oOut.writeString(c.id);
            oOut.writeString(c.kind);
        }
    });
}

std::string nameServiceNameRead(CdrReader& oIn) {
    return labeled("nameServiceNameRead", [&] {
        const int32_t count = oIn.readUlong();
        // The count is held signed, so a wire value of 2^31 or more shows up negative; both ends
        // are tested before any component is read.
        if (count < 0 || count > kMaxNameComponents)
            raiseSys(SysEx::MARSHAL, 1, CompletedNO, "SeqLen is out of range: " + std::to_string(count));
        // Grows with the components that really arrive: each takes at least the two lengths.
        std::vector<NameComponent> components;
        for (int32_t i = 0; i < count; ++i) {
            NameComponent c;
            c.id = oIn.readString();
            c.kind = oIn.readString();
            components.push_back(std::move(c));
        }
        // nameText escapes again: a received id "a/b" becomes "a\/b", which nameComponents later
        // reads as one component, not two.
        return nameText(components);
    });
}

std::string nameServiceExNotFoundRead(CdrReader& oIn) {
    return labeled("nameServiceExNotFoundRead", [&] {
        const auto why = static_cast<uint32_t>(oIn.readUlong());
        const std::string rest = nameServiceNameRead(oIn);
        return "NameNotFound,why=" + notFoundReason(why) + ",rest_of_name=" + rest;
    });
}

// Takes nothing from the stream, which stays at its position.
std::string nameServiceExInvalidNameRead(CdrReader&) {
    return labeled("nameServiceExInvalidNameRead", [] { return std::string("InvalidName"); });
}

}  // namespace zembra::mZembra

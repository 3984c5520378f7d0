#pragma once
// The value of a sequence or array Any read from a stream, kept as the octets it came in until
// the application looks into it: reading checks and counts every octet as building the
// components would, and writing copies the octets when the target stream would get the same
// ones, else writes the value from them. Only values of plain types are held: those whose leaves
// are numbers, booleans, chars, octets, enums and strings, through structs, exceptions, sequences
// and arrays.

#include <cstdint>
#include <memory>
#include <vector>

namespace zembra {

class cOrbStream;
class cOrbTypeCode;

class HeldAnyValue {
public:
    // One type of the plan: node 0 is the Any's own, the others components' types.
    struct Node {
        std::shared_ptr<cOrbTypeCode> type;  // as the parent names it (an alias stays)
        std::shared_ptr<cOrbTypeCode> orig;  // resolved
        int32_t kind = 0;
        int32_t bound = 0;   // of a string, a sequence; the length of an array
        int32_t first = 0;   // a struct's first entry in members(); the content node of others
        int32_t count = 0;   // a struct's members
        int64_t least = 0;   // the octets an element takes at least
        int32_t height = 0;  // the levels of components below, -1 while planned
    };

    // The value of resolved type `orig` read from in and held, when its type is plain and
    // the stream's octets run straight; else null, and nothing is read.
    static std::unique_ptr<HeldAnyValue> readFrom(const std::shared_ptr<cOrbTypeCode>& orig, cOrbStream& in);

    // The number of components of the Any: members, elements read, or the array's length.
    int32_t topCount() const { return topCount_; }
    const Node& node(int32_t n) const { return nodes_[static_cast<size_t>(n)]; }
    int32_t member(int32_t at) const { return members_[static_cast<size_t>(at)]; }
    // A reader at the first octet of the value, which reads it as the stream it came from did.
    cOrbStream& reader();
    // The value written as writeValue of its components would write it.
    void writeTo(cOrbStream& out);

private:
    // The node of `type`; -1 when it is not plain.
    int32_t plan(const std::shared_ptr<cOrbTypeCode>& type, int32_t depth);
    // One value of node n read from in; with out, written there. Returns the number of
    // components of a constructed value.
    int64_t pass(int32_t n, cOrbStream& in, cOrbStream* out);
    // A component: its own label and nesting level.
    void passComponent(int32_t n, cOrbStream& in, cOrbStream* out);
    bool copiesTo(cOrbStream& out) const;

    std::vector<Node> nodes_;
    std::vector<int32_t> members_;
    int32_t maxAlign_ = 1;
    bool text_ = false;      // has strings
    bool wide_ = false;      // has wide chars or strings, which are always written anew
    bool zeroEnds_ = true;   // every string read ends with 0
    int32_t topCount_ = 0;
    std::shared_ptr<cOrbStream> reader_;
    int32_t start_ = 0;
    int32_t length_ = 0;
};

}  // namespace zembra

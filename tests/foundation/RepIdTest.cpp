/*
 * Checks when two repository ids count as the same, and how that rule is applied along a value's
 * list of base ids. The first table runs each pair through repIdMatches twice, loose and exact.
 * The second test gives idsSupportRepId a callback that serves ids by item number and records the
 * last item requested, so the stopping point is checked along with the answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/foundation/mZembra.h"

using namespace zembra;

namespace {

struct MatchCase {
    const char* id1;
    const char* id2;
    bool loose;  // with exactOnly False
    bool exact;  // with exactOnly True
};

// Pairs are compared only in the order given, so a rule that must hold both ways has a row for
// each direction. a.B against a.Bc and a.Bc against a.B together catch a comparison that stops at
// the end of the shorter class part.
const MatchCase kMatches[] = {
    {"IDL:omg.org/CosNaming/NamingContext:1.0", "IDL:omg.org/CosNaming/NamingContext:1.0", true, true},
    {"IDL:x/Y:1.0", "IDL:x/y:1.0", false, false},  // case matters
    {"IDL:x/Y:1.0", "IDL:x/Y:1.1", false, false},
    // RMI ids: the class part decides, hash and serial version id may differ
    {"RMI:java.lang.Integer:0123456789ABCDEF:1", "RMI:java.lang.Integer:FEDCBA9876543210:2", true, false},
    {"RMI:java.lang.Integer:0123456789ABCDEF", "RMI:java.lang.Integer:0123456789ABCDEF:5", true, false},
    {"RMI:java.lang.Integer:0123456789ABCDEF", "RMI:java.lang.Long:0123456789ABCDEF", false, false},
    {"RMI:a.B:1", "RMI:a.Bc:1", false, false},
    {"RMI:a.Bc:1", "RMI:a.B:1", false, false},
    {"RMI:a.B", "RMI:a.B:1", false, false},  // no class part in the first id
    {"RMI:a.B:1", "RMI:a.B", false, false},
    {"RMI:a.B:1", "IDL:a.B:1", false, false},
    {"rmi:a.B:1", "rmi:a.B:2", false, false},
    {"RMI::1", "RMI::2", true, false},
    {"", "", true, true},
};

TEST(RepIdMatch, ExactTextOrTheRmiClassPart) {
    for (const auto& c : kMatches) {
        EXPECT_EQ(mZembra::repIdMatches(c.id1, c.id2, false), c.loose) << c.id1 << " / " << c.id2;
        EXPECT_EQ(mZembra::repIdMatches(c.id1, c.id2, true), c.exact) << c.id1 << " / " << c.id2 << " exact";
    }
}

struct SupportCase {
    const char* name;
    std::vector<std::string> ids;  // item 0 is the value's own id
    const char* asked;
    bool exactOnly;
    bool supported;
    int lastItemAsked;
};

TEST(RepIdMatch, IdListIsWalkedFromTheFirstBaseToTheFirstEmptyId) {
    // Item 3 is empty and ends the walk, so item 4 must stay unreached. A match ends it earlier:
    // asking for IDL:base/B:1.0 stops at item 1, while the exact RMI question finds no match and
    // goes on to item 3.
    const std::vector<std::string> ids = {"IDL:own/V:1.0", "IDL:base/B:1.0", "RMI:base.C:1111:1", "",
                                          "IDL:behind/End:1.0"};
    const SupportCase cases[] = {
        {"own id is not asked", ids, "IDL:own/V:1.0", false, false, 3},
        {"first base", ids, "IDL:base/B:1.0", true, true, 1},
        {"RMI base with another hash", ids, "RMI:base.C:2222:1", false, true, 2},
        {"RMI base with another hash, exact", ids, "RMI:base.C:2222:1", true, false, 3},
        {"nothing after the empty id", ids, "IDL:behind/End:1.0", false, false, 3},
        {"no bases", {"IDL:own/V:1.0", ""}, "IDL:own/V:1.0", false, false, 1},
    };
    for (const auto& c : cases) {
        int last = 0;
        auto getIds = [&](int32_t item) {
            EXPECT_GE(item, 1) << c.name;
            last = item;
            return static_cast<size_t>(item) < c.ids.size() ? c.ids[static_cast<size_t>(item)] : std::string();
        };
        EXPECT_EQ(mZembra::idsSupportRepId(c.asked, getIds, c.exactOnly), c.supported) << c.name;
        EXPECT_EQ(last, c.lastItemAsked) << c.name;
    }
}

}  // namespace

#pragma once
// For the tests that run over every sequence class: per class its label prefix, whether its
// elements are shared objects, distinct sample elements and how two elements compare (objects by
// identity, values by value).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "orb/types/cCBStructMember.h"
#include "orb/types/cCBStructMemberSeq.h"
#include "orb/types/cCBUnionMember.h"
#include "orb/types/cCBUnionMemberSeq.h"
#include "orb/types/cCBValueMember.h"
#include "orb/types/cCBValueMemberSeq.h"

namespace zembra::testing {

template <class Seq>
struct Sample;

// Object elements: sample i is one object, the same on every call.
template <class Record>
struct SharedSample {
    static constexpr bool kShared = true;
    static std::shared_ptr<Record> make(int32_t i) {
        static std::map<int32_t, std::shared_ptr<Record>> made;
        auto& r = made[i];
        if (!r) {
            r = std::make_shared<Record>();
            r->name("m" + std::to_string(i));
        }
        return r;
    }
    static bool same(const std::shared_ptr<Record>& a, const std::shared_ptr<Record>& b) { return a == b; }
};

template <>
struct Sample<cCBStructMemberSeq> : SharedSample<cCBStructMember> {
    static constexpr std::string_view kPrefix = "CBStructMemberSeq";
};
template <>
struct Sample<cCBUnionMemberSeq> : SharedSample<cCBUnionMember> {
    static constexpr std::string_view kPrefix = "CBUnionMemberSeq";
};
template <>
struct Sample<cCBValueMemberSeq> : SharedSample<cCBValueMember> {
    static constexpr std::string_view kPrefix = "CBValueMemberSeq";
};

// Test names from the label prefixes.
struct SampleNames {
    template <class Seq>
    static std::string GetName(int) {
        return std::string(Sample<Seq>::kPrefix);
    }
};

}  // namespace zembra::testing

// A fuzz target's seeds, and every input it has found to fail, run once each through the target's
// own entry in the ordinary test builds, without libFuzzer: an input that crashes, leaks, stalls or
// trips one of the target's own checks fails here, one test per input, named after its file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr const char* kCorpus = ZEMBRA_FUZZ_CORPUS;

// The names of the corpus's files, in order.
std::vector<std::string> corpus() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class CorpusInput : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusInput, RunsThroughTheTarget) {
    std::ifstream in(std::filesystem::path(kCorpus) / GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::vector<uint8_t> input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(LLVMFuzzerTestOneInput(input.data(), input.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusInput, ::testing::ValuesIn(corpus()), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

TEST(Corpus, IsThere) { EXPECT_FALSE(corpus().empty()) << kCorpus; }

}  // namespace

// --version of both programs: the name and version, then the build as this
// test sees it from its own compilation (the same configuration): the
// compiler, whether the sanitizers are on, a debug or an optimised build
// type, and a commit of hexadecimal digits when one is named.
#include <gtest/gtest.h>

#include <string>

#include "tests/test_support.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

bool startsWithOneOf(const std::string& text, std::initializer_list<const char*> starts) {
  for (const char* start : starts)
    if (text.starts_with(start)) return true;
  return false;
}

TEST(BuildInfo, VersionTellsTheProgramAndItsBuild) {
  std::string secondLines[2];
  int i = 0;
  for (const char* exe : {MENDER_MEM_EXE, MENDER_DISK_EXE}) {
    const std::string name = i == 0 ? "mender-mem" : "mender-disk";
    std::string out;
    ASSERT_EQ(runChild(exe, {"--version"}, nullptr, &out), 0);
    const std::size_t end = out.find('\n');
    ASSERT_NE(end, std::string::npos) << out;
    EXPECT_EQ(out.substr(0, end), name + " " + MENDER_VERSION);
    std::string build = out.substr(end + 1);
    ASSERT_TRUE(build.ends_with("\n")) << out;
    build.pop_back();
    EXPECT_EQ(build.find('\n'), std::string::npos) << "two lines: " << out;
#ifdef NDEBUG
    EXPECT_TRUE(startsWithOneOf(build, {"Release build, ", "RelWithDebInfo build, ",
                                        "MinSizeRel build, ", "no build type, "}))
        << build;
#else
    EXPECT_TRUE(startsWithOneOf(build, {"Debug build, ", "no build type, "})) << build;
#endif
#if defined(__clang__)
    EXPECT_NE(build.find(", clang " + std::string(__clang_version__).substr(0, 4)),
              std::string::npos)
        << build;
#else
    EXPECT_NE(build.find(std::string(", GCC ") + __VERSION__ + ","), std::string::npos) << build;
#endif
    EXPECT_NE(build.find(kSanitized ? ", sanitizers on (address,undefined)" : ", sanitizers off"),
              std::string::npos)
        << build;
    const std::size_t commit = build.find(", commit ");
    if (commit != std::string::npos) {
      const std::string digits = build.substr(commit + 9);
      EXPECT_GE(digits.size(), 7u) << build;
      EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos) << build;
    }
    secondLines[i++] = build;
  }
  EXPECT_EQ(secondLines[0], secondLines[1]) << "both programs are one build";
}

}  // namespace

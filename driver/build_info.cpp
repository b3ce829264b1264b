// Which build a program is; the build system passes the version, build
// type, sanitizers and commit to this file alone, the compiler tells its
// own name and version.
#include "driver/build_info.h"

#ifndef MENDER_VERSION
#error "MENDER_VERSION is set by the build"
#endif
#ifndef MENDER_BUILD_TYPE
#define MENDER_BUILD_TYPE ""
#endif
#ifndef MENDER_SANITIZERS
#define MENDER_SANITIZERS ""
#endif
#ifndef MENDER_COMMIT
#define MENDER_COMMIT ""
#endif

namespace {

std::string compilerOfBuild() {
#if defined(__clang__)
  std::string version = __clang_version__;
  while (!version.empty() && version.back() == ' ') version.pop_back();
  return std::string("clang ").append(version);
#elif defined(__GNUC__)
  return std::string("GCC ") + __VERSION__;
#else
  return "an unknown compiler";
#endif
}

}  // namespace

std::string buildDescription(const char* programName) {
  const std::string type = MENDER_BUILD_TYPE, sanitizers = MENDER_SANITIZERS,
                    commit = MENDER_COMMIT;
  std::string text = programName;
  text.append(" ").append(MENDER_VERSION).append("\n");
  text.append(type.empty() ? "no build type" : type + " build");
  text.append(", ").append(compilerOfBuild());
  if (sanitizers.empty())
    text.append(", sanitizers off");
  else
    text.append(", sanitizers on (").append(sanitizers).append(")");
  if (!commit.empty()) text.append(", commit ").append(commit);
  return text.append("\n");
}

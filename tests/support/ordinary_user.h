#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <functional>

#include <gtest/gtest.h>

namespace tallyo::testing {

// Who a test becomes when it runs as root: permissions do not stop root, so
// what an ordinary user may not do is tried as one (the user "nobody").
inline constexpr uid_t kOrdinaryUser = 65534;
inline constexpr gid_t kOrdinaryGroup = 65534;

// Runs `body` in a child process as an ordinary user: as "nobody" when the
// tests run as root, as the user running them otherwise. Every expectation
// that fails in the child is printed there as it fails, and the calling test
// fails with it. Files the body makes belong to that user, so the body makes
// its own temporary directory.
inline void AsOrdinaryUser(const std::function<void()>& body) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0) << "cannot fork";
  if (pid == 0) {
    int code = 0;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 ||
                             ::setresgid(kOrdinaryGroup, kOrdinaryGroup, kOrdinaryGroup) != 0 ||
                             ::setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0)) {
      std::fprintf(stderr, "cannot become an ordinary user\n");
      code = 3;
    } else {
      try {
        body();
        code = ::testing::Test::HasFailure() ? 1 : 0;
      } catch (const std::exception& error) {
        std::fprintf(stderr, "the body threw: %s\n", error.what());
        code = 2;
      } catch (...) {
        std::fprintf(stderr, "the body threw\n");
        code = 2;
      }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Nothing of the test program's own ending (its reports, its exit
    // handlers) runs twice.
    ::_exit(code);
  }
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  ASSERT_EQ(waited, pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the part run as an ordinary user failed (see above); status " << status;
}

}  // namespace tallyo::testing

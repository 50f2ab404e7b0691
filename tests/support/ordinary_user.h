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

// The ordinary user that permission tests run as when the suite runs as root.
inline constexpr uid_t kOrdinaryUser = 65534;   // nobody
inline constexpr gid_t kOrdinaryGroup = 65534;  // nogroup

// Drops root's privileges for good, when this process has them. False when
// they could not be dropped.
inline bool BecomeOrdinaryUser() {
  return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(kOrdinaryGroup) == 0 &&
                              ::setuid(kOrdinaryUser) == 0 && ::setuid(0) != 0);
}

// Runs `body` in a child process as an ordinary user (nobody, when the tests
// run as root; the same user otherwise, who is ordinary already) and answers
// its result, 0 to 124; 125 when the privileges could not be dropped, -1 when
// the child did not end normally. Permission checks are real only in a
// process without root's privileges.
inline int ResultAsOrdinaryUser(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) {
    return -1;
  }
  if (child == 0) {
    if (!BecomeOrdinaryUser()) {
      ::_exit(125);
    }
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

// Runs `body`, a part of a test with its own expectations, in a child as an
// ordinary user. Every expectation that fails in the child is printed there
// as it fails, and the calling test fails with it. Files the body makes
// belong to that user, so the body makes its own temporary directory.
inline void AsOrdinaryUser(const std::function<void()>& body) {
  std::fflush(stdout);
  std::fflush(stderr);
  const int result = ResultAsOrdinaryUser([&body] {
    int code = 0;
    try {
      body();
      code = ::testing::Test::HasFailure() ? 1 : 0;
    } catch (const std::exception& error) {
      std::fprintf(stderr, "the part run as an ordinary user threw: %s\n", error.what());
      code = 2;
    } catch (...) {
      std::fprintf(stderr, "the part run as an ordinary user threw\n");
      code = 2;
    }
    // The child ends with _exit: nothing of the test program's own ending
    // (its reports, its exit handlers) runs twice, so flush here.
    std::fflush(stdout);
    std::fflush(stderr);
    return code;
  });
  EXPECT_EQ(result, 0) << "the part run as an ordinary user failed (see above); 125: the "
                          "privileges could not be dropped, -1: it did not end normally";
}

}  // namespace tallyo::testing

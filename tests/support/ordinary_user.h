#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tallyo::testing {

// The ordinary user that permission tests run as when the suite runs as root.
inline constexpr uid_t kOrdinaryUser = 65534;   // nobody
inline constexpr gid_t kOrdinaryGroup = 65534;  // nogroup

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
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryGroup) != 0 ||
                             ::setuid(kOrdinaryUser) != 0 || ::setuid(0) == 0)) {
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

}  // namespace tallyo::testing

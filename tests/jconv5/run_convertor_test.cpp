// The convertor's driver in-process: an exception that leaves a run, even
// one thrown where nothing is converted, ends it with a log line and exit
// code 2, never silently and never through the caller.
#include "jconv5/convertor.h"

#include <new>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>

#include <gtest/gtest.h>

#include "jconv5_test_support.h"

namespace tallyo::jconv5 {
namespace {

using ::tallyo::testing::ReadFile;
using ::tallyo::testing::TempDir;

// A stream buffer whose every write throws an Exception.
template <class Exception>
class ThrowingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { throw Exception(); }
  std::streamsize xsputn(const char*, std::streamsize) override { throw Exception(); }
};

struct DiskGone : std::runtime_error {
  DiskGone() : std::runtime_error("the disk is gone") {}
};

template <class Exception>
int RunHelpInto(const TempDir& dir, std::ostream& err) {
  ThrowingBuffer<Exception> buffer;
  std::ostream out(&buffer);
  out.exceptions(std::ios::badbit);  // the stream passes on what its buffer throws
  return RunConvertor({"--help"}, dir.Path(), 0, out, err);
}

TEST(RunConvertorTest, RunningOutOfMemoryEndsWithALogLine) {
  TempDir dir;
  std::ostringstream err;
  EXPECT_EQ(RunHelpInto<std::bad_alloc>(dir, err), kExitStopped);
  EXPECT_EQ(kExitStopped, 2);
  EXPECT_EQ(ReadFile(dir / "jconv5.err"), "not enough memory to convert the file\n");
  EXPECT_EQ(err.str(), "not enough memory to convert the file\n");
}

TEST(RunConvertorTest, AnyOtherExceptionEndsWithALogLineNamingIt) {
  TempDir dir;
  std::ostringstream err;
  EXPECT_EQ(RunHelpInto<DiskGone>(dir, err), kExitStopped);
  EXPECT_EQ(ReadFile(dir / "jconv5.err"),
            "the conversion stopped on an unexpected error: the disk is gone\n");
}

}  // namespace
}  // namespace tallyo::jconv5

// Leftovers of a killed run and a destination that is the source, on the
// real file system with a script standing in for jconv5.exe. Each case runs
// as an ordinary user, for whom a file without read permission is unreadable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "core/conversion.h"
#include "platform/platform.h"
#include "sleeping_user_interface.h"
#include "support/named_cases.h"
#include "support/ordinary_user.h"
#include "support/posix_temp_dir.h"

namespace tallyo::testing {
namespace {

using ::testing::ElementsAreArray;

// What a directory holds: each file's name, permissions and contents.
std::map<std::string, std::string> Snapshot(const std::string& directory) {
  // Keyed by full path, so two snapshots compare equal whatever order the directory iteration
  // yields.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    // lstat describes an entry itself, so a symbolic link is recorded as a link and its contents
    // are not read.
    struct stat status;
    ::lstat(entry.path().c_str(), &status);
    std::string& seen = files[entry.path().string()];
    // The mode is written in decimal: 0644 appears as "420 " and an unreadable file as "0 ". For
    // anything but a regular file this is the whole entry.
    seen = std::to_string(status.st_mode & 07777) + " ";
    if (S_ISREG(status.st_mode)) {
      // An ordinary user cannot read a file of mode 0000, so read permission is lent for the read
      // and the recorded mode is put back after it. Without that last step the snapshot taken
      // before the run would make the unreadable source readable and defeat its case.
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_read,
                                   std::filesystem::perm_options::add);
      seen += ReadFileText(entry.path());
      ::chmod(entry.path().c_str(), status.st_mode & 07777);
    }
  }
  return files;
}

// How the destination path relates to the source: another file, the same path, a second name for
// the same inode, or a path that leads back to the source by way of a directory that does not
// exist yet.
enum class Destination { Beside, TheSource, HardLinkOfTheSource, SpelledThroughANewDirectory };

struct StagingCase : NamedCase {
  // "1" takes a CSV source to a PDB; the other kind used here, "2", goes the opposite way.
  const char* kind;
  const char* leftover;  // a staging file a killed run left, or ""
  bool sourceReadable;
  Destination destination;
  bool convertorRuns;
  // The complete list in order; an extra event fails the case too.
  std::vector<std::string> events;
};

// The convertor notes that it ran and writes nothing: whatever out.tmp
// holds afterwards, this run did not make it.
const std::string kWritesNothing = "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\nexit 0\n";

class StagingEndToEnd : public ::testing::TestWithParam<StagingCase> {};

TEST_P(StagingEndToEnd, EndsInTheFailureBoxOrTheRefusalAndKeepsTheUsersFiles) {
  const StagingCase c = GetParam();
  AsOrdinaryUser([&c] {
    TempDir root("tallyo staging ");
    const std::string appDir = root.MakeDir("app dir");
    const std::string dataDir = root.MakeDir("data dir");
    root.MakeDir("out dir");
    root.Write("app dir/jconv5.exe", kWritesNothing, 0755);
    const bool toPdb = std::string(c.kind) == "1";
    // Both kinds get the same CSV text, even under the .pdb name, because the script never reads
    // its input.
    const std::string source = root.Write(toPdb ? "data dir/stock.csv" : "data dir/stock.pdb",
                                          "Name,Count\nPens,4\n", c.sourceReadable ? 0644 : 0000);
    root.Write("data dir/stock.ifo", "Name:text Count:int");
    if (*c.leftover != '\0') {
      root.Write("app dir/" + std::string(c.leftover), "left by a killed run");
    }
    std::string destination = root / (toPdb ? "out dir/stock.pdb" : "out dir/stock.csv");
    switch (c.destination) {
      case Destination::Beside:
        break;
      case Destination::TheSource:
        destination = source;
        break;
      case Destination::HardLinkOfTheSource:
        destination = root / "out dir/stock";
        // Linked before the snapshots are taken, so the link belongs to the expected state. Both
        // names share one inode, so writing through the destination would change the source. If
        // the link failed, the case would only test an ordinary new destination, hence the
        // assertion.
        ASSERT_EQ(::link(source.c_str(), destination.c_str()), 0);
        break;
      case Destination::SpelledThroughANewDirectory:
        // While "new dir" is missing, the file system cannot resolve this path; once the directory
        // exists, it names the CSV source. The refusal must therefore come without leaving that
        // directory behind, which is checked below.
        destination = root / "new dir/../data dir/stock.csv";
        break;
    }
    // Taken after all files are planted and before the conversion, so any later difference is the
    // conversion's doing.
    const auto dataBefore = Snapshot(dataDir);
    const auto outBefore = Snapshot(root / "out dir");

    const std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
    const std::unique_ptr<ProgramLauncher> launcher = platform::MakeProgramLauncher();
    SleepingUserInterface ui;
    Conversion conversion(*files, *launcher, ui,
                          ProgramPlace{appDir, platform::OwnPathStyle(), appDir});
    conversion.ConvertProject(TProjectRow{"Stock", "", source, destination, "", c.kind, ""},
                              "Stock");

    EXPECT_THAT(ui.events, ElementsAreArray(c.events));
    // The script touches "ran" beside itself, so the file's presence shows whether it was started.
    EXPECT_EQ(std::filesystem::exists(appDir + "/ran"), c.convertorRuns);
    // Modes are compared as well as contents: an unreadable source must still be unreadable
    // afterwards.
    EXPECT_EQ(Snapshot(dataDir), dataBefore);
    EXPECT_EQ(Snapshot(root / "out dir"), outBefore);
    EXPECT_FALSE(std::filesystem::exists(root / "new dir"));
    // Neither staging file may remain, whether it was planted as a leftover or made by this run.
    EXPECT_FALSE(std::filesystem::exists(appDir + "/input.tmp"));
    EXPECT_FALSE(std::filesystem::exists(appDir + "/out.tmp"));
  });
}

// Expected as the only event: a refused conversion shows no progress box.
const std::string kRefusal = "message: The source and the destination are the same file";

// In the leftover output cases the script exits with 0 but makes no out.tmp, so success can only
// be reported by mistaking the old file for a new one. In the leftover input case the source
// cannot be copied, and the old input.tmp must not be converted in its place.
INSTANTIATE_TEST_SUITE_P(
    Cases, StagingEndToEnd,
    ::testing::Values(
        StagingCase{"LeftoverOutputToPdb",
                    "1",
                    "out.tmp",
                    true,
                    Destination::Beside,
                    true,
                    {"progress: Exporting", "progress hidden", "error: Output file not created"}},
        StagingCase{
            "LeftoverOutputToCsv",
            "2",
            "out.tmp",
            true,
            Destination::Beside,
            true,
            {"progress: Importing", "progress hidden", "error: CSV Output file not created"}},
        StagingCase{"LeftoverInputWithAnUnreadableSource",
                    "1",
                    "input.tmp",
                    false,
                    Destination::Beside,
                    false,
                    {"progress: Exporting", "progress hidden", "error: Output file not created"}},
        StagingCase{
            "SourceIsTheDestination", "1", "", true, Destination::TheSource, false, {kRefusal}},
        StagingCase{"DestinationIsAHardLinkOfTheSource",
                    "2",
                    "",
                    true,
                    Destination::HardLinkOfTheSource,
                    false,
                    {kRefusal}},
        StagingCase{"DestinationSpelledThroughANewDirectory",
                    "1",
                    "",
                    true,
                    Destination::SpelledThroughANewDirectory,
                    false,
                    {kRefusal}}),
    CaseName());

}  // namespace
}  // namespace tallyo::testing

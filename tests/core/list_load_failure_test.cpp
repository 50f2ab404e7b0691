// A load of the project list that fails on the way, as when memory runs
// out while the table is built. Every allocation of a load is made to fail
// in turn; whichever it is, the list is never overwritten by a table that
// lacks what the file holds.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "core/errors.h"
#include "core/project_list.h"
#include "core/project_table.h"
#include "support/failing_allocation.h"
#include "support/fake_file_system.h"
#include "support/fake_user_interface.h"

namespace tallyo {
namespace {

using testing::FailingAllocation;
using testing::FakeFileSystem;
using testing::FakeUserInterface;

const std::string kFile = "/opt/t/gridz.tlp";
// Cells longer than a short text's room, so that building each takes memory
// where cells are kept one by one; and enough rows that a table keeping its
// rows compactly also takes memory again and again as it grows.
const std::string kThree =
    "\"Stock of the north wing\",\"Shop stock list, all of it\",/data/stock/stock.csv,"
    "/palm/stock/stock.pdb,StockDB,1,jconv5.exe\r\n"
    "\"Addresses of the customers\",,\"/My Palm/addresses.pdb\",/out/addresses.csv,X,2,\r\n"
    "\"Backup of everything\",\"Copy all, then stop\",/data/everything.csv,"
    "/backup/everything.csv,,3,/usr/local/bin/backup-tool\r\n";
constexpr int kProjects = 60;
const std::string kList = [] {
  std::string list;
  for (int i = 0; i < kProjects / 3; ++i) {
    list += kThree;
  }
  return list;
}();

TEST(ListLoadFailure, AListNotFullyBuiltIsNeverOverwritten) {
  const TProjectRow added = {"Added", "", "/a.csv", "/b.pdb", "A", "1", ""};
  int failedLoads = 0;
  bool completed = false;
  for (long allocation = 1; allocation <= 10000 && !completed; ++allocation) {
    SCOPED_TRACE("allocation " + std::to_string(allocation) + " of the load fails");
    FakeFileSystem files;
    files.files[kFile] = kList;
    FakeUserInterface ui;
    ProjectTable table;
    ProjectList list(files, ui, table, kFile);

    bool threw = false;
    {
      FailingAllocation failing(allocation);
      try {
        list.LoadProjectList();
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      completed = !failing.Failed();
    }
    if (completed) {
      // Past the last allocation of the load: it built the whole table.
      EXPECT_FALSE(threw);
      EXPECT_EQ(table.ProjectCount(), kProjects);
      break;
    }
    if (!threw) {
      // The failure was caught on the way and the load went on: it must
      // have built the whole table all the same.
      EXPECT_EQ(table.ProjectCount(), kProjects);
      continue;
    }
    ++failedLoads;
    // The user goes on and adds a project: the save refuses, the file stays.
    table.AppendProject(added);
    try {
      list.SaveProjectList();
      ADD_FAILURE() << "a table built from part of the list was saved over it";
    } catch (const TallyoError& error) {
      EXPECT_EQ(std::string(error.what()),
                "The project list " + kFile +
                    " could not be read at start-up and was left unchanged; changes are not saved");
    }
    EXPECT_EQ(files.files[kFile], kList);
  }
  EXPECT_TRUE(completed) << "the load never got past its allocations";
  // The failures reached into the building of the table, not only the read.
  EXPECT_GT(failedLoads, 5);
}

TEST(ListLoadFailure, TheNextLoadThatBuildsTheWholeTableMakesTheListWritableAgain) {
  FakeFileSystem files;
  files.files[kFile] = kList;
  FakeUserInterface ui;
  ProjectTable table;
  ProjectList list(files, ui, table, kFile);
  {
    FailingAllocation failing(5);
    EXPECT_THROW(list.LoadProjectList(), std::bad_alloc);
    EXPECT_TRUE(failing.Failed());
  }
  EXPECT_THROW(list.SaveProjectList(), TallyoError);

  list.LoadProjectList();
  EXPECT_EQ(table.ProjectCount(), kProjects);
  list.SaveProjectList();
  EXPECT_EQ(files.files[kFile], kList);
}

}  // namespace
}  // namespace tallyo

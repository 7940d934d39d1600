// From the first screen to an application started beside the shell with the keyboard alone,
// and with a game controller alone: the count of presses it takes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/desktop_fixture.h"
#include "support/fixtures.h"
#include "support/harness.h"

TEST(KeyboardApplications, EightPressesFromTheFirstScreenStartAnApplication) {
  struct Case {
    const char* what;
    std::vector<std::string> presses;
  } cases[] = {
      // Tab shows the focus on New; Shift+Tab goes round to the Applications button; Enter
      // opens the categories; Down reaches the only one; Enter opens it; Down reaches
      // "Categories", Right the application, Enter starts it.
      {"keys", {"code 9", "ext 15", "code 13", "ext 80", "code 13", "ext 80", "ext 77", "code 13"}},
      // The first press shows the focus; the Applications button lies below New.
      {"pad",
       {"pad down", "pad down", "pad a", "pad down", "pad a", "pad down", "pad right", "pad a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::TempDir root, data, scratch;
    desktop_fixture::Desktop desk(root.path());
    const std::string probe = desktop_fixture::WriteProbe(scratch.path());
    desk.Entry("probe.desktop", "Name=Probe\nCategories=Utility;\nExec=" + probe + " started\n");
    fixtures::WriteLoopBatchFiles(data.path());
    std::string script;
    for (const std::string& p : c.presses) script += p + "\nwait 100\n";
    auto r = harness::RunZorplex(data.path(), script, {}, desk.Env());
    EXPECT_EQ(r.exitCode, 98) << r.err;
    desktop_fixture::Probe app;
    EXPECT_TRUE(desktop_fixture::WaitForProbe(scratch.path(), "started", 15000, app))
        << "the application did not start";
  }
}

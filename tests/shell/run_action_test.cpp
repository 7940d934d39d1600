// The dispatch on the real program: a type key that names no kind, compared exactly, shows
// the key in the unknown-type message, and the screen comes back after it.

#include <gtest/gtest.h>

#include <string>

#include "editing/editing_support.h"
#include "support/fixtures.h"
#include "support/harness.h"

using editing_test::ClickV;
using editing_test::Program;
using editing_test::ShowsMessageBox;
using editing_test::WithStandard;
using fixtures::Button;

TEST(Dispatch, AKeyOfNoKindShowsItselfInTheUnknownTypeMessage) {
  for (const char* key : {"frobnicate", "Screen", "window ", "batch.bat"}) {
    Program p(WithStandard({Button(key, 300, 500, 500, 600, "Odd", 7, 0, "startup.dat")}));
    auto r = p.Run(ClickV(400, 560) + "snap " + p.Snap("box.png") + "\n" + ClickV(30, 970) +
                   "snap " + p.Snap("after.png") + "\n");
    EXPECT_EQ(r.exitCode, 98) << key << r.err;
    EXPECT_TRUE(ShowsMessageBox(harness::LoadPng(p.Snap("box.png")),
                                {std::string("Unknown button type: ") + key, ""}))
        << key;
    EXPECT_EQ(p.Slot(6).TypeKey, key) << "the record keeps its key";
    EXPECT_FALSE(ShowsMessageBox(harness::LoadPng(p.Snap("after.png")),
                                 {std::string("Unknown button type: ") + key, ""}))
        << key << ": a click closes the box";
  }
}

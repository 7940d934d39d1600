#include "core/strings.h"

#include <gtest/gtest.h>

TEST(Strings, Placeholder) { SUCCEED(); }

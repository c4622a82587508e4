#include <gtest/gtest.h>

#include "core/extended.h"

TEST(Extended, Placeholder) { SUCCEED(); }

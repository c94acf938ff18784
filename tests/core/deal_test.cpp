#include <gtest/gtest.h>

#include "library/deal.h"

TEST(Placeholder, Builds) { EXPECT_EQ(kestro::PartnerSeat(0), 2); }

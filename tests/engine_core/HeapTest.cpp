#include "CoreFixture.h"

#include <engine/heap/StoreDatabase.h>

namespace coretest {
namespace {

using engine::MakeKey;

TEST_F(StoreTest, AllocationAppendsAndTilesTheSegment) {
  const StoreKey a = H().Allocate(one, kPoint, 0);
  const StoreKey b = H().Allocate(one, kRecord, 3);  // array of 3, spans pages
  const StoreKey c = H().Allocate(one, 0, 5);        // unnamed, 5 bytes -> 16-byte block
  EXPECT_EQ(a, MakeKey(one, 0));
  EXPECT_EQ(b, MakeKey(one, 24));                    // 8 + 12 rounded to 24
  EXPECT_EQ(c, MakeKey(one, 24 + 80));               // 8 + 72
  engine::SegmentInfo info;
  ASSERT_TRUE(H().GetSegment(one, info));
  EXPECT_EQ(info.hwm, 24u + 80u + 16u);
  EXPECT_TRUE(Consistent(*db));
}
}  // namespace
}  // namespace coretest

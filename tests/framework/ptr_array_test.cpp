/*
 * Exercises PtrArray's growth, resizing and release, with allocation both working and failing.
 * Count and capacity are checked separately, because reserving room must not change how many
 * elements are held. AllocationsFail brackets the calls that must fail, or that must succeed
 * without allocating, and its destructor lets allocations through again for whatever follows. An
 * element is an integer that can carry a pointer, which is how DeleteAll can release the blocks
 * that elements refer to.
 */
#include "framework/ptr_array.h"

#include <gtest/gtest.h>

#include "host/memory.h"
#include "platform/memory.h"

namespace {

// Makes every allocation on this thread fail for the lifetime of the guard.
struct AllocationsFail {
  AllocationsFail() { platform::FailAllocationsAfter(0); }
  ~AllocationsFail() { platform::StopFailingAllocations(); }
};

TEST(PtrArray, StartsEmptyAndGrowsOneElementAtATime) {
  PtrArray a;
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_EQ(a.GrowthStep(), 1);
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(a.Push(100 + i));
    EXPECT_EQ(a.Count(), i + 1);
    EXPECT_EQ(a.Capacity(), i + 1);
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], 100 + i);
}

TEST(PtrArray, FullArrayWithGrowthStepZeroRefusesPush) {
  PtrArray a;
  ASSERT_TRUE(a.SetCapacity(2));
  // Step 0 turns growth off: two pushes fill the reserved room, and the third finds count 2 equal
  // to capacity 2.
  a.SetGrowthStep(0);
  EXPECT_TRUE(a.Push(1));
  EXPECT_TRUE(a.Push(2));
  EXPECT_FALSE(a.Push(3));
  EXPECT_EQ(a.Count(), 2);
  EXPECT_EQ(a.Capacity(), 2);
}

TEST(PtrArray, SetCapacityKeepsLeadingElementsAndCount) {
  PtrArray a;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(a.Push(i * 7));
  ASSERT_TRUE(a.SetCapacity(10));
  EXPECT_EQ(a.Count(), 4);
  EXPECT_EQ(a.Capacity(), 10);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], i * 7);
}

TEST(PtrArray, SetCapacityToCurrentCapacityDoesNotReallocate) {
  PtrArray a;
  ASSERT_TRUE(a.SetCapacity(3));
  AllocationsFail fail;  // any reallocation would now fail
  EXPECT_TRUE(a.SetCapacity(3));
  EXPECT_EQ(a.Capacity(), 3);
}

TEST(PtrArray, SetSizeAfterFreeGivesThatManyElements) {
  PtrArray a;
  ASSERT_TRUE(a.Push(1));
  a.Free();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_EQ(a.Items(), nullptr);
  // Free left no block behind, so SetSize has to allocate afresh, to exactly 2048 with no spare
  // room.
  ASSERT_TRUE(a.SetSize(2048));
  EXPECT_EQ(a.Count(), 2048);
  EXPECT_EQ(a.Capacity(), 2048);
  a[2047] = 5;  // every element is writable
  EXPECT_EQ(a[2047], 5);
}

TEST(PtrArray, ElementsHoldPointers) {
  PtrArray a;
  int target = 0;
  ASSERT_TRUE(a.Push(reinterpret_cast<PtrArray::Element>(&target)));
  EXPECT_EQ(reinterpret_cast<int*>(a[0]), &target);
}

TEST(PtrArray, FailedAllocationLeavesTheArrayUnchanged) {
  PtrArray a;
  ASSERT_TRUE(a.Push(11));
  ASSERT_TRUE(a.Push(22));
  // Comparing the address as well as the contents shows that a failed growth neither moved nor
  // replaced the block.
  const PtrArray::Element* before = a.Items();
  {
    AllocationsFail fail;
    EXPECT_FALSE(a.Push(33));
    EXPECT_FALSE(a.SetCapacity(50));
    EXPECT_FALSE(a.SetSize(50));
  }
  EXPECT_EQ(a.Count(), 2);
  EXPECT_EQ(a.Capacity(), 2);
  EXPECT_EQ(a.Items(), before);
  EXPECT_EQ(a[0], 11);
  EXPECT_EQ(a[1], 22);
}

TEST(PtrArray, DeleteAllReleasesElementsAndEmpties) {
  // The sanitizer builds check that each block is freed exactly once.
  PtrArray a;
  // DeleteAll frees what the elements point to, so each one must be a real platform::Malloc block,
  // not a plain number.
  for (int i = 0; i < 3; ++i) {
    void* block = platform::Malloc(16);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(a.Push(reinterpret_cast<PtrArray::Element>(block)));
  }
  a.DeleteAll();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_EQ(a.Items(), nullptr);
}

}  // namespace

/*
 * Checks that a closed handle stays dead and that closing one does not destroy an object still in
 * use.
 */
#include "host/handle_table.h"

#include <gtest/gtest.h>

#include "platform/types.h"

namespace {

TEST(HandleTable, StaleAndForeignHandlesAreNotFound) {
  platform::HandleTable<int> table;
  const HWND a = table.Add<HWND>(std::make_shared<int>(1));
  const HWND b = table.Add<HWND>(std::make_shared<int>(2));
  EXPECT_NE(a, b);
  EXPECT_EQ(*table.Find(a), 1);
  EXPECT_EQ(*table.Find(b), 2);
  EXPECT_TRUE(table.Remove(a));
  // Removing twice is harmless and reported by the result.
  EXPECT_FALSE(table.Remove(a));
  EXPECT_EQ(table.Find(a), nullptr);
  EXPECT_EQ(table.Find(static_cast<HWND>(nullptr)), nullptr);
  // A value the table never gave out is looked up, not dereferenced.
  EXPECT_EQ(table.Find(reinterpret_cast<HWND>(std::uintptr_t{12345})), nullptr);
  // A new handle never takes the place of a closed one.
  const HWND c = table.Add<HWND>(std::make_shared<int>(3));
  EXPECT_NE(c, a);
  EXPECT_EQ(table.Find(a), nullptr);
}

TEST(HandleTable, ObjectOutlivesItsHandleWhileInUse) {
  platform::HandleTable<int> table;
  const HANDLE h = table.Add<HANDLE>(std::make_shared<int>(7));
  std::shared_ptr<int> inUse = table.Find(h);
  // This drops the table's share only; the pointer from Find keeps the object alive.
  table.Remove(h);
  EXPECT_EQ(*inUse, 7);
}

}  // namespace

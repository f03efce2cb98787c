/*
 * Tests a single capture slot without opening a device. The first test passes notices straight to
 * the completion callback and polls the slot's event; the others compare the wave header with the
 * memory block after allocations that succeed or fail. Each test builds its own slot.
 */
#include "capture/capture_buffer.h"

#include <gtest/gtest.h>

#include "host/memory.h"
#include "platform/kernel.h"
#include "platform/memory.h"

namespace {

// The zero timeout polls without blocking, yet a true result also consumes an auto-reset signal,
// so asking twice can give different answers.
bool Signalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

TEST(CaptureBuffer, OnlyAFilledBufferNoticeSignalsTheSlot) {
  CaptureBuffer slot;
  ASSERT_NE(slot.completion.handle, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(&slot.header), reinterpret_cast<void*>(&slot));
  // The instance argument stays 0 below, so this address is the callback's only route to the
  // slot's event.
  const auto address = reinterpret_cast<DWORD_PTR>(&slot.header);
  for (UINT notice : {WIM_OPEN, WIM_CLOSE}) {
    WaveInCompletion(nullptr, notice, 0, address, 0);
    EXPECT_FALSE(Signalled(slot.completion.handle)) << notice;
  }
  WaveInCompletion(nullptr, WIM_DATA, 0, address, 0);
  EXPECT_TRUE(Signalled(slot.completion.handle));
  EXPECT_FALSE(Signalled(slot.completion.handle));  // auto-reset: taken by the one wait
}

TEST(CaptureBuffer, AllocatePointsTheHeaderAtTheBlockAndClearsItsState) {
  CaptureBuffer slot;
  EXPECT_EQ(slot.header.dwBufferLength, 0u);
  EXPECT_EQ(slot.header.dwUser, reinterpret_cast<DWORD_PTR>(&slot));
  // Stale flags are planted so the later zero check proves Allocate cleared them.
  slot.header.dwFlags = WHDR_DONE | WHDR_PREPARED;
  std::uint8_t* block = slot.Allocate(2000);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uint8_t*>(slot.header.lpData), block);
  EXPECT_EQ(slot.header.dwBufferLength, 2000u);
  EXPECT_EQ(slot.header.dwFlags, 0u);
  EXPECT_EQ(slot.header.dwLoops, 0u);
  // A later run asks for the same size again.
  ASSERT_NE(slot.Allocate(2000), nullptr);
  EXPECT_EQ(slot.block.size, 2000);
}

TEST(CaptureBuffer, FailedAllocationLeavesTheHeaderAsItWas) {
  CaptureBuffer slot;
  ASSERT_NE(slot.Allocate(2000), nullptr);
  slot.header.dwFlags = WHDR_DONE;
  const LPSTR before = slot.header.lpData;
  platform::FailAllocationsAfter(0);
  // Asking for 4000 bytes while holding 2000 means the old block cannot simply serve again.
  std::uint8_t* block = slot.Allocate(4000);
  platform::StopFailingAllocations();
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(slot.header.lpData, before);
  EXPECT_EQ(slot.header.dwBufferLength, 2000u);
  EXPECT_EQ(slot.header.dwFlags, static_cast<DWORD>(WHDR_DONE));
  EXPECT_EQ(slot.block.size, 2000);
}

}  // namespace

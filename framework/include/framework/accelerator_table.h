#pragma once
// The owner of one accelerator table.
#include "platform/shell.h"

class AcceleratorTable {
 public:
  AcceleratorTable() = default;
  ~AcceleratorTable() {
    if (table != nullptr) DestroyAcceleratorTable(table);
  }
  AcceleratorTable(const AcceleratorTable&) = delete;
  AcceleratorTable& operator=(const AcceleratorTable&) = delete;

  // Takes over `newTable`, destroying the one held before.
  void Attach(HACCEL newTable) {
    if (table != nullptr) DestroyAcceleratorTable(table);
    table = newTable;
  }
  HACCEL Handle() const { return table; }

 private:
  HACCEL table = nullptr;
};

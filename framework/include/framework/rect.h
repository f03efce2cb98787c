#pragma once
// The rectangle every layout routine works with, in the platform's RECT layout, and the
// question layouts ask first: where a control lies inside its parent.
#include "platform/types.h"

struct Rect : RECT {
  Rect() : RECT{0, 0, 0, 0} {}
  Rect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}

  LONG Width() const { return right - left; }
  LONG Height() const { return bottom - top; }

  void SetPosSize(LONG x, LONG y, LONG width, LONG height) {
    left = x;
    top = y;
    right = x + width;
    bottom = y + height;
  }
  void MoveLeftTo(LONG x) {
    LONG width = Width();
    left = x;
    right = x + width;
  }
  void MoveTopTo(LONG y) {
    LONG height = Height();
    top = y;
    bottom = y + height;
  }
  void MoveRightTo(LONG x) {
    LONG width = Width();
    right = x;
    left = x - width;
  }
  void MoveBottomTo(LONG y) {
    top += y - bottom;
    bottom = y;
  }
  void SetSize(LONG width, LONG height) {
    right = left + width;
    bottom = top + height;
  }
  bool operator==(const Rect& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
};

// The control's window rectangle relative to its parent's window rectangle (screen
// coordinates when the parent's cannot be read). False when the control's cannot.
bool ChildRectInParent(HWND control, Rect& rectangle);

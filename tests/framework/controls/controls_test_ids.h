#pragma once
// Resources of the control tests.
#define IDB_STRIP2 201
#define IDB_STRIP3 202
#define IDB_STRIP4 203

// Names shared by the test script; a header may hold any C++ besides its #defines.
#ifndef TEST_IDS_H
#define TEST_IDS_H

#define IDD_TUNER 101
#define IDC_ON 1001
#define IDC_LOGO (1000 + 20)
#define IDB_LOGO 129
#define IDI_APP 102

constexpr int kNotForTheScript = 'x';

#endif

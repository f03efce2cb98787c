/*
 * Resource, control and command numbers that sample_program.cpp passes to its dialog and
 * accelerator calls.
 */
#ifndef SAMPLE_IDS_H
#define SAMPLE_IDS_H

#define IDD_MAIN 101
#define IDD_ABOUT 102
#define IDC_TITLE 1003
#define IDC_ABOUT_TITLE 1012
#define IDC_ON 1001
#define IDC_OFF 1002
#define IDC_QUIT 57665
#define IDM_ABOUT 40008
#define IDR_KEYS 119
#define IDB_BUTTON 104

#endif

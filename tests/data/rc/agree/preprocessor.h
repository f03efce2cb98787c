// Names for preprocessor.rc, guarded the usual way.
#ifndef PREPROCESSOR_H
#define PREPROCESSOR_H

#define IDR_FIRST 100
#define IDR_SECOND (IDR_FIRST + 1)
#define LONG_DEFINITION 1 + \
                        2 + \
                        3
#define TEXT "from a header"
#define WIDE_TEXT L"wide, from a header"
#define CHILD_STYLES WS_CHILD | WS_VISIBLE
// C a script could not use, harmless while it does not
#define FRACTION 0.5
#define CHARACTER 'c'
#define LARGER(a, b) ((a) > (b) ? (a) : (b))

#endif

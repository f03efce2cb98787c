// A header is C: only its preprocessor lines count, and comments are C's. /* inside a
// line comment opens nothing.
#define ONE 1
const char* text = "/* inside a string opens nothing";
#define TWO 2
const char quote = '"'; const char slash = '/'; /* a real comment
#define HIDDEN_BY_A_COMMENT 99
   that ends here */ int after = 0;
#define THREE 3 /* a comment in a directive */
#define FOUR 4 // a line comment in a directive
#define FIVE 5 /* a comment in a directive
                  that runs on over a line */ + 1
#define STRING "// not a comment, /* nor this"
// a line comment that ends in a backslash swallows the next line \
#define HIDDEN_BY_A_CONTINUED_LINE 98
#define SEVEN (ONE + \
               TWO * THREE)
const char* raw = R"delimiter(a raw string: /* and " stay in it)delimiter";
#define EIGHT 8
int spaced = 1'000; /* in C this quote runs to the end of the line, so no comment opens
#define NINE 9
#/* a comment before the name */define TEN 10
#
#ifdef HIDDEN_BY_A_COMMENT
#error a comment did not hide its lines
#endif
#ifdef HIDDEN_BY_A_CONTINUED_LINE
#error a continued comment did not hide its line
#endif

#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::processes::SplitArguments;
using platform::processes::SplitCommandLine;

namespace {

struct LineCase {
  const char* name;
  std::string line;
  std::string program;
  std::vector<std::string> arguments;
};

// The listing and CTest's test names show the value as this prints it: its name, the
// same in every build (left to itself the printer dumps the bytes, pointers and all).
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class SplitCommandLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(SplitCommandLineTest, GivesProgramAndArguments) {
  const LineCase& c = GetParam();
  const auto split = SplitCommandLine(c.line);
  EXPECT_EQ(split.program, c.program) << c.line;
  EXPECT_EQ(split.arguments, c.arguments) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SplitCommandLineTest,
    testing::Values(
        // The launcher's shape: quoted program and quoted ini path, both with spaces.
        LineCase{"QuotedProgramAndIniWithSpaces",
                 R"("/opt/my app/manager" "/home/u/Setup folder/Setup.ini")",
                 "/opt/my app/manager",
                 {"/home/u/Setup folder/Setup.ini"}},
        LineCase{"PlainWords", "prog a b", "prog", {"a", "b"}},
        LineCase{"BlanksAround", "  \tprog\t a  ", "prog", {"a"}}, LineCase{"Empty", "", "", {}},
        // A quoted part may sit inside the program token; unquoted spaces end it.
        LineCase{"QuotedPartInsideTheProgram", R"("/a b"/c d)", "/a b/c", {"d"}},
        LineCase{"UnquotedSpaceEndsTheProgram", "/opt/my app", "/opt/my", {"app"}},
        // Backslashes are plain characters in the program token, even before a quote...
        LineCase{"BackslashesPlainInTheProgram", R"("C:\dir\\" x)", R"(C:\dir\\)", {"x"}},
        // ...but not in an argument: the pair becomes one and the quote closes.
        LineCase{"BackslashPairInAnArgument", R"(p "C:\dir\\" x)", "p", {R"(C:\dir\)", "x"}},
        // The run-time documentation's own examples.
        LineCase{"QuotedArgument", R"(p "a b c" d e)", "p", {"a b c", "d", "e"}},
        LineCase{
            "EscapedQuoteAndLoneBackslash", R"(p "ab\"c" "\\" d)", "p", {R"(ab"c)", R"(\)", "d"}},
        LineCase{
            "BackslashesBeforeALetter", R"(p a\\\b d"e f"g h)", "p", {R"(a\\\b)", "de fg", "h"}},
        LineCase{"OddBackslashesBeforeAQuote", R"(p a\\\"b c d)", "p", {R"(a\"b)", "c", "d"}},
        LineCase{
            "EvenBackslashesBeforeAQuote", R"(p a\\\\"b c" d e)", "p", {R"(a\\b c)", "d", "e"}},
        // Two quotes inside a quoted part: one literal quote, and the part goes on.
        LineCase{"DoubledQuoteInsideQuotes", R"(p a"b"" c d)", "p", {R"(ab" c d)"}},
        LineCase{"FourQuotes", R"(p """")", "p", {R"(")"}},
        // Empty arguments, and a line that ends inside quotes.
        LineCase{"EmptyArguments", R"(p "" x "")", "p", {"", "x", ""}},
        LineCase{"LineEndsInsideQuotes", R"(p "a b)", "p", {"a b"}},
        LineCase{"TrailingBackslash", "p a\\", "p", {"a\\"}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(SplitCommandLine, KeepsLinesLongerThanAPath) {
  const std::string folder = "/tmp/" + std::string(150, 'f') + " with spaces";
  const std::string ini = folder + "/" + std::string(150, 's') + "/Setup.ini";
  const auto split = SplitCommandLine("\"" + folder + "/manager\" \"" + ini + "\"");
  EXPECT_EQ(split.program, folder + "/manager");
  ASSERT_EQ(split.arguments.size(), 1u);
  EXPECT_EQ(split.arguments[0], ini);
  EXPECT_GT(ini.size(), 300u);
}

TEST(SplitArguments, TreatsTheFirstTokenAsAnArgument) {
  EXPECT_EQ(SplitArguments("BrightmoorTonewise.htc"),
            std::vector<std::string>{"BrightmoorTonewise.htc"});
  EXPECT_EQ(SplitArguments(" \t "), std::vector<std::string>{});
  // Unlike the program token, a leading argument gets the backslash rules.
  EXPECT_EQ(SplitArguments(R"("a\"b" c)"), (std::vector<std::string>{R"(a"b)", "c"}));
}

}  // namespace

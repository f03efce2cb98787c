/*
 * Checks, without running the program, the two functions that decide what a setup description
 * means. ContainedPath turns a relative path into its clean form, or gives nothing when the path
 * is empty, absolute or contains a ".." part. ParseSetupIni turns the text into a name, a version
 * and a list of files with their line numbers, or into an error with its line.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "contained_path.h"
#include "setup_ini.h"

namespace {

TEST(ContainedPath, CleansInsidePathsAndRefusesEscapes) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"bin/tonewise", "bin/tonewise"},
      {"./bin//tonewise/", "bin/tonewise"},
      {"share/./icons", "share/icons"},
      {"a..b/..c", "a..b/..c"},  // dots inside a name are just a name
      {"", std::nullopt},
      {".", std::nullopt},
      {"./", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"..", std::nullopt},
      {"../x", std::nullopt},
      {"bin/../x", std::nullopt},  // even one that would come back inside
      {"bin/..", std::nullopt},
  };
  for (const auto& [path, cleaned] : cases) EXPECT_EQ(appmgr::ContainedPath(path), cleaned) << path;
}

TEST(ParseSetupIni, ReadsTheDocumentedShape) {
  const auto result = appmgr::ParseSetupIni(
      "\xEF\xBB\xBF; comment\n"
      "# another\n"
      "[ application ]\n"
      "  NAME =  Tonewise Tuner \n"
      "version=1.0\n"
      "[FILES]\n"
      "bin/tonewise=dist/tonewise\n"
      "share/doc/a=b.txt=c\n");  // the first '=' divides
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.setup.name, "Tonewise Tuner");
  EXPECT_EQ(result.setup.version, "1.0");
  ASSERT_EQ(result.setup.files.size(), 2u);
  EXPECT_EQ(result.setup.files[0].destination, "bin/tonewise");
  EXPECT_EQ(result.setup.files[0].source, "dist/tonewise");
  EXPECT_EQ(result.setup.files[0].line, 7);
  EXPECT_EQ(result.setup.files[1].destination, "share/doc/a");
  EXPECT_EQ(result.setup.files[1].source, "b.txt=c");
  EXPECT_EQ(result.setup.files[1].line, 8);
}

TEST(ParseSetupIni, ReportsTheLineOfTheFirstFault) {
  // The unclosed bracket is on the fourth line.
  const auto result = appmgr::ParseSetupIni("[Application]\nName=T\nVersion=1\n[Files\n");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.errorLine, 4);
  EXPECT_NE(result.error.find("']'"), std::string::npos);
}

}  // namespace

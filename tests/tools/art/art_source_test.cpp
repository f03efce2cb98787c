// The artwork sources and the bytes made from them: a fault in a source stops the build
// and names its file and line; the encoders lay pixels out as bitmap readers expect.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art_source.h"
#include "file_encoders.h"

namespace {

namespace fs = std::filesystem;

const char* const kHeader =
    "format bitmap4\n"    // 1
    "size 4 2\n"          // 2
    "cells 2\n"           // 3
    "colour . 000000\n"   // 4
    "colour # 00FF00\n";  // 5

TEST(ArtSource, ReadsCellsSideBySide) {
  art::ArtSource source;
  std::string error;
  // A line starting with "#" is a comment between cells but a row of pixels inside one. The second
  // cell's trailing blanks and carriage return do not count towards its width.
  ASSERT_TRUE(art::ParseArtSource(std::string(kHeader) + "# a comment\n"
                                                         "cell first\n#.\n..\n"
                                                         "\n"
                                                         "cell second\n.#  \n#.\r\n",
                                  "s.art", source, error))
      << error;
  ASSERT_EQ(source.bitmap.width, 4);
  ASSERT_EQ(source.bitmap.height, 2);
  const std::uint32_t g = 0xFF00FF00, k = 0xFF000000;
  // The top row joins "#." and ".#" into g, k, k, g, and the bottom row joins ".." and "#." into
  // k, k, g, k.
  EXPECT_EQ(source.bitmap.pixels, (std::vector<std::uint32_t>{g, k, k, g,  //
                                                              k, k, g, k}));
}

TEST(ArtSource, FaultsNameTheirLine) {
  struct Case {
    std::string text;
    int line;
    const char* says;
  };
  const std::string h = kHeader;
  // A cell that ends early is reported at its own "cell" line, 6, while a missing cell is reported
  // at the last line read, 8. Empty text has no line to name, so it gives 0.
  const Case cases[] = {
      {h + "cell\n#.\n#\n", 8, "1 characters wide"},
      {h + "cell\n#.\n#..\n", 8, "3 characters wide"},
      {h + "cell\n#.\n#x\n", 8, "'x'"},
      {h + "cell\n#.\n", 6, "1 of its 2 rows"},
      {h + "cell\n#.\n..\n", 8, "1 of the 2 cells"},
      {h + "cell\n#.\n..\ncell\n..\n..\ncell\n", 12, "more cells"},
      {h + "colour , 123456\n", 6, "not one of the 16 standard colours"},
      {h + "colour . 00FF00\n", 6, "given twice"},
      {h + "colour ; clear\n", 6, "no transparency"},
      {h + "frobnicate\n", 6, "unknown line"},
      {"size 4 2\n", 1, "format"},
      {"format bitmap24\nsize 5 2\ncells 2\ncolour . 000000\ncell\n", 5, "does not split"},
      {"format icon\ncolour . clear\nimage 2\n..\n..\nimage 2\n..\n..\n", 6, "drawn twice"},
      {"format icon\ncolour . clear\n", 2, "at least one image"},
      {"format bitmap24\ncolour . 0000\n", 2, "not RRGGBB"},
      {"", 0, "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    art::ArtSource source;
    std::string error;
    EXPECT_FALSE(art::ParseArtSource(c.text, "bad.art", source, error));
    // Searching backwards from position 0 can match nowhere but at the start, so this tests for a
    // prefix.
    EXPECT_EQ(error.rfind("bad.art:" + std::to_string(c.line) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(Encoders, FourBitRowsAreBottomUpHighNibbleFirstAndPadded) {
  art::Picture picture(3, 2);
  // Top row: bright green, black, white; bottom row: dark green, teal, bright green.
  picture.pixels = {0xFF00FF00, 0xFF000000, 0xFFFFFFFF, 0xFF008000, 0xFF008080, 0xFF00FF00};
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(art::EncodeBitmap4(picture, bytes, error)) << error;
  // File header, info header, 16 palette entries of 4 bytes, and two rows of 4 bytes.
  ASSERT_EQ(bytes.size(), 14u + 40u + 64u + 8u);
  EXPECT_EQ(bytes[10], 118);  // pixels start after the 16-colour palette
  EXPECT_EQ(bytes[28], 4);
  EXPECT_EQ(bytes[46], 16);
  const std::vector<std::uint8_t> rows(bytes.end() - 8, bytes.end());
  // Three pixels of 4 bits fill a byte and a half, padded to 4 bytes. Dark green, teal and bright
  // green are palette entries 2, 6 and 10, giving 0x26 0xA0; bright green, black and white are 10,
  // 0 and 15, giving 0xA0 0xF0.
  EXPECT_EQ(rows, (std::vector<std::uint8_t>{0x26, 0xA0, 0, 0,     // bottom row first
                                             0xA0, 0xF0, 0, 0}));  // then the top row

  // Not one of the 16 colours. Index 4 in a picture 3 wide is column 1 of row 1, the place the
  // error has to name.
  picture.pixels[4] = 0xFF123456;
  EXPECT_FALSE(art::EncodeBitmap4(picture, bytes, error));
  EXPECT_NE(error.find("(1, 1)"), std::string::npos) << error;
}

TEST(Encoders, TrueColourRowsAreBlueGreenRedAndPadded) {
  art::Picture picture(1, 2);
  picture.pixels = {0xFF112233, 0xFF445566};
  const auto bytes = art::EncodeBitmap24(picture);
  ASSERT_EQ(bytes.size(), 54u + 8u);
  EXPECT_EQ(bytes[28], 24);
  // One pixel takes 3 bytes and one of padding. The bottom row, 0xFF445566, is stored first as 66
  // 55 44.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.end()),
            (std::vector<std::uint8_t>{0x66, 0x55, 0x44, 0, 0x33, 0x22, 0x11, 0}));
}

TEST(Encoders, IconMaskFollowsAlpha) {
  // Nine pixels wide, so that the mask needs a second byte.
  art::Picture image(9, 1);
  for (auto& p : image.pixels) p = 0xFF00FF00;
  image.pixels[0] = 0x00000000;  // clear
  image.pixels[8] = 0x7F00FF00;  // under half: masked too
  image.pixels[1] = 0x80FF0000;  // half: kept
  const auto file = art::EncodeIcon({image});
  // Directory header, one directory entry, info header, nine pixels of 4 bytes, and a mask row
  // padded to 4 bytes.
  ASSERT_EQ(file.size(), 6u + 16u + 40u + 36u + 4u);
  EXPECT_EQ(file[6], 9);
  EXPECT_EQ(file[7], 1);
  EXPECT_EQ(file[22 + 8], 2);  // header height: colour rows and mask rows
  const std::size_t mask = 22 + 40 + 36;
  // Pixel 0 is the highest bit and is set; pixel 1 would be 0x40 and stays clear. Pixel 8 is the
  // highest bit of the next byte.
  EXPECT_EQ(file[mask], 0x80);
  EXPECT_EQ(file[mask + 1], 0x80);
  EXPECT_EQ(file[22 + 40 + 7], 0x80);  // the alpha of pixel 1 is kept in the colour data
}

// The tool as the build runs it.
struct ToolRun {
  // Stays -1 when the tool did not end by a normal exit, for example when a signal stopped it.
  int status = -1;
  std::string errors;
};

// The command goes through the shell unquoted, so the paths in it must hold no blanks. Error
// output goes to a file in the test's folder, which the next run overwrites.
ToolRun RunArt(const std::string& arguments, const fs::path& folder) {
  const fs::path log = folder / "stderr.txt";
  const std::string command = std::string(TW_ART) + " " + arguments + " 2>" + log.string();
  ToolRun run;
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, from which the exit code has to be taken out.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(log);
  // Keeps the first line alone, where the tests expect the file and line of the fault.
  std::getline(in, run.errors);
  return run;
}

// The process id keeps test programs running at the same time out of each other's folder, and
// TearDown removes it with all the tool wrote.
class ArtTool : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(::testing::TempDir()) / ("tw-art-" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path Write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the tool finds the complete
    // text.
    std::ofstream(folder / name) << text;
    return folder / name;
  }
  fs::path folder;
};

TEST_F(ArtTool, AFaultySourceStopsWithFileAndLineAndLeavesNothing) {
  const fs::path source = Write("broken.bmp.art", std::string(kHeader) + "cell\n#.\n#?\n");
  const fs::path output = folder / "broken.bmp";
  const ToolRun run = RunArt("-o " + output.string() + " " + source.string(), folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors.rfind(source.string() + ":8: ", 0), 0u) << run.errors;
  EXPECT_FALSE(fs::exists(output));
  EXPECT_FALSE(fs::exists(output.string() + ".tmp"));

  const ToolRun sheet =
      RunArt("--sheet " + (folder / "s.png").string() + " " + source.string(), folder);
  EXPECT_EQ(sheet.status, 1);
  EXPECT_FALSE(fs::exists(folder / "s.png"));
}

TEST_F(ArtTool, WritesTheFileOnlyUnderTheRightExtension) {
  const fs::path source =
      Write("good.bmp.art", std::string(kHeader) + "cell\n#.\n..\ncell\n..\n.#\n");
  // The source describes a bitmap, so an .ico output is refused and not created.
  EXPECT_EQ(RunArt("-o " + (folder / "good.ico").string() + " " + source.string(), folder).status,
            1);
  EXPECT_FALSE(fs::exists(folder / "good.ico"));
  EXPECT_EQ(RunArt("-o " + (folder / "good.bmp").string() + " " + source.string(), folder).status,
            0);
  EXPECT_EQ(fs::file_size(folder / "good.bmp"), 14u + 40u + 64u + 8u);
  EXPECT_EQ(RunArt("--sheet " + (folder / "s.png").string() + " " + source.string(), folder).status,
            0);
  EXPECT_TRUE(fs::exists(folder / "s.png"));
  // Without a source the command line itself is wrong, which gives 2, apart from the 1 of a failed
  // conversion.
  EXPECT_EQ(RunArt("-o x.bmp", folder).status, 2);
}

}  // namespace

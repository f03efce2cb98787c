// Runs the real tonewise-screen binary on pictures it must refuse without reading them:
// a small file whose header claims a huge picture, and a named pipe in a picture's place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, const std::string& type, const std::string& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  out += type + data;
  PutBig32(out, Crc32(type + data));
}

// A well-formed PNG header for a `width` x `height` RGB picture, followed by a token of
// image data: small on disk whatever size it claims.
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  PutBig32(header, width);
  PutBig32(header, height);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  PutChunk(png, "IEND", "");
  return png;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ScreenCli, RefusesAHugePictureAndAPipeWithoutReadingThem) {
  const fs::path dir = fs::temp_directory_path() / ("tw-screen-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "huge.png", std::ios::binary) << PngClaiming(20000, 20000);
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"huge.png", "huge.png: 20000 x 20000 pixels, more than the 16 million this tool reads"},
      {"pipe.png", "pipe.png: not a regular file"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    const fs::path err = dir / "stderr";
    // Run with a generous limit: a tool that hung on the pipe fails with status 124.
    const std::string command = "timeout 120 " + std::string(TONEWISE_SCREEN_TOOL) + " " +
                                (dir / name).string() + " >/dev/null 2>" + err.string();
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_NE(WEXITSTATUS(raw), 0);
    EXPECT_NE(WEXITSTATUS(raw), 124) << "still waiting on it after two minutes";
    const std::string text = Slurp(err);
    EXPECT_NE(text.find(message), std::string::npos) << text;
  }
  fs::remove_all(dir);
}

}  // namespace

// Runs the real tonewise-analyse binary as a user would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class AnalyseCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tw-analyse-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  CliResult Analyse(const std::string& args) {
    const fs::path out = dir / "stdout", err = dir / "stderr";
    // A generous limit, so an input that made the tool hang fails its case (status 124).
    const std::string command = "timeout 120 " + std::string(TONEWISE_ANALYSE) + " " + args + " >" +
                                out.string() + " 2>" + err.string() + " </dev/null";
    const int raw = std::system(command.c_str());
    CliResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }

  // An 8 kHz unsigned 8-bit mono WAV with the given samples.
  fs::path Wav(const std::string& name, const std::vector<std::uint8_t>& samples) {
    const fs::path p = dir / name;
    std::ofstream o(p, std::ios::binary);
    auto u32 = [&o](std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&o](std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    o.write("RIFF", 4);
    u32(36 + static_cast<std::uint32_t>(samples.size()));
    o.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    o.write("data", 4);
    u32(static_cast<std::uint32_t>(samples.size()));
    o.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size()));
    return p;
  }

  fs::path dir;
};

std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream l(line);
    std::string f;
    while (std::getline(l, f, ',')) fields.push_back(f);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    rows.push_back(fields);
  }
  return rows;
}

const std::string kCorpus = std::string(TONEWISE_TEST_DATA) + "/corpus/";

TEST_F(AnalyseCli, CsvOfARecordingNamesItsNoteAndDeviation) {
  const CliResult r = Analyse("--csv " + kCorpus + "piano_A3_-10c.wav");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = CsvRows(r.out);
  ASSERT_EQ(rows.size(), 9u);  // header and eight quarter seconds
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "time_s,frequency_hz,level,meter,accepted,tracked_hz,note,cents");
  EXPECT_EQ(rows[1][0], "0.00");
  EXPECT_EQ(rows[2][0], "0.25");
  // The first quarter second has nothing to compare with; every later one shows the note.
  EXPECT_EQ(rows[1][6], "");
  EXPECT_EQ(rows[1][5], "0.0000");
  for (size_t i = 2; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 8u) << i;
    EXPECT_EQ(rows[i][4], "1") << i;
    EXPECT_EQ(rows[i][6], "A3") << i;
    EXPECT_NEAR(std::atof(rows[i][7].c_str()), -10.0, 2.0) << i;
    EXPECT_NEAR(std::atof(rows[i][5].c_str()), 218.7, 0.5) << i;
  }
}

TEST_F(AnalyseCli, DemoPlaysTheSixStringsInOrder) {
  const CliResult r = Analyse("--csv demo");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> notes;
  for (const auto& row : CsvRows(r.out)) {
    if (row.size() == 8 && !row[6].empty() && row[6] != "note" &&
        (notes.empty() || notes.back() != row[6])) {
      notes.push_back(row[6]);
    }
  }
  const std::vector<std::string> strings = {"E2", "A2", "D3", "G3", "B3", "E4"};
  EXPECT_EQ(notes, strings);
}

TEST_F(AnalyseCli, ToneAndTrigger) {
  const CliResult tone = Analyse("--csv tone:440");
  ASSERT_EQ(tone.status, 0) << tone.err;
  const auto rows = CsvRows(tone.out);
  ASSERT_EQ(rows.size(), 9u);  // two seconds
  EXPECT_EQ(rows.back()[6], "A4");
  EXPECT_NEAR(std::atof(rows.back()[7].c_str()), 0.0, 0.5);

  const CliResult gated = Analyse("--csv --trigger 100 " + kCorpus + "piano_A3_-10c.wav");
  ASSERT_EQ(gated.status, 0) << gated.err;
  for (const auto& row : CsvRows(gated.out)) {
    if (row[0] == "time_s") continue;
    EXPECT_EQ(row[4], "0");
    EXPECT_EQ(row[6], "");
  }
}

TEST_F(AnalyseCli, PlainOutputIsReadable) {
  const CliResult r = Analyse(kCorpus + "violin_A4_+3c.wav");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("violin_A4_+3c.wav"), std::string::npos);
  EXPECT_NE(r.out.find(" A4 "), std::string::npos);
  EXPECT_EQ(r.out.find("time_s,"), std::string::npos);
}

TEST_F(AnalyseCli, BadInputGivesOneLineAndStatusTwo) {
  const fs::path empty = dir / "empty.wav";
  std::ofstream(empty).close();
  const fs::path text = dir / "notes.txt";
  std::ofstream(text) << "this is not a sound file\n";
  const fs::path silent = Wav("silent.wav", std::vector<std::uint8_t>(8000, 128));
  const fs::path zeroLength = Wav("zero.wav", {});
  std::vector<std::uint8_t> shortSound(1999);
  for (size_t i = 0; i < shortSound.size(); ++i) shortSound[i] = (i % 18 < 9) ? 60 : 196;
  const fs::path tooShort = Wav("short.wav", shortSound);

  const std::string cases[] = {
      (dir / "missing.wav").string(),
      empty.string(),
      text.string(),
      silent.string(),
      zeroLength.string(),
      tooShort.string(),
      "--bogus demo",
      "",
      "--trigger 101 demo",
      "--trigger abc demo",
      "--trigger",
      "demo demo",
      "tone:abc",
  };
  for (const std::string& args : cases) {
    const CliResult r = Analyse(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_TRUE(r.out.empty()) << args;
    ASSERT_FALSE(r.err.empty()) << args;
    EXPECT_EQ(r.err.rfind("tonewise-analyse: ", 0), 0u) << args << ": " << r.err;
  }
}

// The message says what is wrong in terms the user can act on: the real limit, or what
// stands in a sound file's place (a pipe is refused, never waited on).
TEST_F(AnalyseCli, MessagesNameTheLimitOrWhatIsThere) {
  const fs::path pipe = dir / "pipe.wav";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"--seconds 1e6 demo", "--seconds 1e6: not a number of seconds above 0 and at most 86400 (a day)"},
      {"--seconds 0 demo", "--seconds 0: not a number of seconds above 0 and at most 86400 (a day)"},
      {pipe.string(), pipe.string() + ": is a named pipe, not a sound file"},
      {dir.string(), dir.string() + ": is a directory, not a sound file"},
  };
  for (const auto& [args, message] : cases) {
    const CliResult r = Analyse(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
  }
}

}  // namespace

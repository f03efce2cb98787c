// Runs the real tonewise-analyse binary as a user would.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_wave.h"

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
    test_wave::WriteSamples(p, samples);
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
            "time_s,frequency_hz,level,meter,accepted,tracked_hz,note,cents,meter_level,not_shown");
  EXPECT_EQ(rows[1][0], "0.00");
  EXPECT_EQ(rows[2][0], "0.25");
  // The first quarter second has nothing to compare with; every later one shows the note.
  EXPECT_EQ(rows[1][6], "");
  EXPECT_EQ(rows[1][5], "0.0000");
  EXPECT_EQ(rows[1][9], "settling");
  for (size_t i = 2; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 10u) << i;
    EXPECT_EQ(rows[i][9], "") << i;
    EXPECT_GT(std::atoi(rows[i][8].c_str()), 30) << i;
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
    if (row.size() == 10 && !row[6].empty() && row[6] != "note" &&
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
    EXPECT_EQ(row[9], "below_trigger");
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
  const fs::path zeroLength = Wav("zero.wav", {});
  std::vector<std::uint8_t> shortSound(1999);
  for (size_t i = 0; i < shortSound.size(); ++i) shortSound[i] = (i % 18 < 9) ? 60 : 196;
  const fs::path tooShort = Wav("short.wav", shortSound);

  const std::string cases[] = {
      (dir / "missing.wav").string(),
      empty.string(),
      text.string(),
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
  const fs::path oneSample = Wav("one.wav", {128});  // too short before it is silent
  const std::pair<std::string, std::string> cases[] = {
      {oneSample.string(),
       oneSample.string() + ": shorter than a quarter second, nothing to analyse"},
      {"--seconds 1e6 demo",
       "--seconds 1e6: not a number of seconds above 0 and at most 86400 (a day)"},
      {"--seconds 0 demo",
       "--seconds 0: not a number of seconds above 0 and at most 86400 (a day)"},
      {pipe.string(), pipe.string() + ": is a named pipe, not a sound file"},
      {dir.string(), dir.string() + ": is a directory, not a sound file"},
  };
  for (const auto& [args, message] : cases) {
    const CliResult r = Analyse(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
  }
}

// Listening, every complaint is the companion's own, the input's included; the status texts
// are the only other lines.
TEST_F(AnalyseCli, ListeningErrorsCarryTheProgramsName) {
  const fs::path missing = dir / "missing.wav";
  setenv("TONEWISE_AUDIO", ("file:" + missing.string()).c_str(), 1);
  const CliResult r = Analyse("--listen --csv");
  unsetenv("TONEWISE_AUDIO");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("tonewise-analyse: audio input: " + missing.string() + ": no such file\n"),
            std::string::npos)
      << r.err;
  std::stringstream lines(r.err);
  for (std::string line; std::getline(lines, line);) {
    if (line == "Input..." || line == "Standby") continue;
    EXPECT_EQ(line.rfind("tonewise-analyse: ", 0), 0u) << line;
  }
}

// Output goes out in large writes, but a listener sees each reading as it comes: the first
// line naming the tone arrives while the companion is still listening.
TEST_F(AnalyseCli, ListeningPrintsEachLineAsItComes) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::setenv("TONEWISE_AUDIO", "tone:440", 1);
    ::execl(TONEWISE_ANALYSE, TONEWISE_ANALYSE, "--listen", "--csv", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (seen.find(",A4,") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "ended before its readings came out: " << seen;
  ::kill(pid, SIGINT);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(out[0]);
  EXPECT_NE(seen.find(",A4,"), std::string::npos) << seen;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Silence is known only once the last block is in: its quarter seconds are printed as they
// come, and the verdict follows them.
TEST_F(AnalyseCli, ASilentRecordingEndsWithItsVerdict) {
  const fs::path silent = Wav("silent.wav", std::vector<std::uint8_t>(8000, 128));
  const CliResult r = Analyse("--csv " + silent.string());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tonewise-analyse: " + silent.string() + ": silent, nothing to analyse\n");
  const auto rows = CsvRows(r.out);
  ASSERT_EQ(rows.size(), 5u);
  // The analysis hears the recorder's silence as a weak low peak.
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i][9], "below_trigger") << i;
}

// Each quarter second that shows nothing says why, in words a musician can act on; the
// header says which scale the level and the trigger are on.
TEST_F(AnalyseCli, TextSaysWhyNothingIsShown) {
  // A click (no peak at all), a quarter second of silence, half a second of G3.
  std::vector<std::uint8_t> sound(4000, 128);
  sound[1000] = 255;
  for (int n = 0; n < 4000; ++n) {
    sound.push_back(
        static_cast<std::uint8_t>(std::lround(128 + 60 * std::sin(2 * M_PI * 196.0 * n / 8000.0))));
  }
  const fs::path file = Wav("late.wav", sound);
  const struct {
    std::string args;
    std::vector<std::string> says;  // what each quarter second's line says
  } cases[] = {
      {file.string(),
       {"--    (no peak)", "--    (below the trigger)", "--    (settling)", "  G3  "}},
      {"--trigger 100 " + file.string(),
       {"--    (no peak)", "--    (below the trigger)", "--    (below the trigger)",
        "--    (below the trigger)"}},
      // A plucked E4 dying away: its third harmonic outlasts it, yet it is still a note in the
      // band, only too weak.
      {kCorpus + "nylon_guitar_E4_+30c.wav",
       {"(settling)", "  E4  ", "  E4  ", "  E4  ", "(below the trigger)", "(settling)",
        "(below the trigger)", "(below the trigger)"}},
      {"--seconds 0.5 tone:700",
       {"--    (out of the 60 to 600 Hz band)", "--    (out of the 60 to 600 Hz band)"}},
      {"--seconds 0.5 tone:50",
       {"--    (out of the 60 to 600 Hz band)", "--    (out of the 60 to 600 Hz band)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const CliResult r = Analyse(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::stringstream in(r.out);
    // The two header lines first; the summary after the quarter seconds is another test's.
    for (std::string line;
         std::getline(in, line) && !line.empty() && line.rfind("summary", 0) != 0;) {
      lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 2 + c.says.size()) << r.out;
    EXPECT_NE(lines[0].find("level and meter on the same 0 to 100 scale"), std::string::npos)
        << lines[0];
    for (std::size_t i = 0; i < c.says.size(); ++i) {
      EXPECT_NE(lines[2 + i].find(c.says[i]), std::string::npos) << lines[2 + i];
    }
  }
}

}  // namespace

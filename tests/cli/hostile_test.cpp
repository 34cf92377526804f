// Hostile inputs to `kivplot plot`, each run as a process of its own under limits: every one
// ends with a short, clear message and status 1, or with a correct picture (status 0), and an
// earlier output file survives every failure.
//
// Each run's processor time is capped (RLIMIT_CPU) and measured; without sanitizers its address
// space is capped at 100 MiB (RLIMIT_AS), with them (whose shadow memory defeats that cap) the
// growth of its peak resident memory over a trivial run is held to 100 MiB, with a small
// quarantine of freed memory.
// KIV_HOSTILE_REPORT=1 prints each run's figures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/plottheme.h"
#include "core/types.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr long kMiB = 1024 * 1024;
constexpr long kMemoryBound = 100 * kMiB;
constexpr rlim_t kCpuSeconds = 30;  // a runaway ends here; the figures show the real use
constexpr int kWallSeconds = 120;
const std::string kEarlier = "an earlier picture\n";

enum class Feed {
  File,        // DATA names the file
  Stdin,       // DATA is "-", standard input is the file
  Pipe,        // DATA is "-", standard input a pipe the text is written into
  EndlessPipe  // DATA is "-", the text written into the pipe again and again
};

struct Case {
  std::string name;
  std::string text;                 // the data file
  int status = 1;                   // 1: a message; 0: a picture
  std::string message{};            // part of the message
  std::vector<std::string> args{};  // {data}, {out}, {dir} stand for the paths; empty: {data} -o {out}
  Feed feed = Feed::File;
  rlim_t fileSize = RLIM_INFINITY;
  bool drawn = true;  // a picture shows the first series' colour
};

struct Result {
  int status = -1;  // the exit status, -1 when a signal ended the run
  int signal = 0;
  double cpuSeconds = 0;
  long peakBytes = 0;
  std::string err;
};

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
  return s;
}

std::string Repeat(const std::string& s, std::size_t times) {
  std::string out;
  out.reserve(s.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += s;
  return out;
}

// Runs the program with `args`; standard input from `input` (a file), a pipe fed `text`
// (again and again when endless), or nothing.
Result RunProgram(const std::vector<std::string>& args, const Case& c, const fs::path& data,
                  const fs::path& dir) {
  const fs::path errPath = dir / "stderr.txt";
  int pipeEnds[2] = {-1, -1};
  const bool piped = c.feed == Feed::Pipe || c.feed == Feed::EndlessPipe;
  if (piped && ::pipe(pipeEnds) != 0) ADD_FAILURE() << "pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    int in = -1;
    if (piped) {
      in = pipeEnds[0];
      ::close(pipeEnds[1]);
    } else {
      in = ::open(c.feed == Feed::Stdin ? data.c_str() : "/dev/null", O_RDONLY);
    }
    ::dup2(in, STDIN_FILENO);
    const int out = ::open("/dev/null", O_WRONLY);
    ::dup2(out, STDOUT_FILENO);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, STDERR_FILENO);
    const rlimit cpu{kCpuSeconds, kCpuSeconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    if (!kSanitized) {
      const rlimit as{static_cast<rlim_t>(kMemoryBound), static_cast<rlim_t>(kMemoryBound)};
      ::setrlimit(RLIMIT_AS, &as);
    }
    if (c.fileSize != RLIM_INFINITY) {
      const rlimit fsize{c.fileSize, c.fileSize};
      ::setrlimit(RLIMIT_FSIZE, &fsize);
    }
    ::setenv("LSAN_OPTIONS", "print_suppressions=0", 1);
    // The program's font cache goes to the case's folder, not the user's.
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    // Freed memory held back to catch late uses would count as peak memory: keep little.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan != nullptr ? asan : "") + ":quarantine_size_mb=4";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    std::vector<char*> argv;
    std::string program = KIVPLOT_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  Result r;
  std::thread writer;
  if (piped) {
    ::close(pipeEnds[0]);
    const int fd = pipeEnds[1];
    writer = std::thread([fd, &c] {
      // The reader may stop early: a closed pipe ends the writing (SIGPIPE is ignored).
      const bool endless = c.feed == Feed::EndlessPipe;
      const std::string chunk = endless ? Repeat(c.text, 65536 / c.text.size() + 1) : c.text;
      const std::uint64_t most = endless ? std::uint64_t{3} << 30 : chunk.size();
      for (std::uint64_t written = 0; written < most;) {
        const ssize_t n =
            ::write(fd, chunk.data() + written % chunk.size(), chunk.size() - written % chunk.size());
        if (n <= 0) break;
        written += static_cast<std::uint64_t>(n);
      }
      ::close(fd);
    });
  }
  int status = 0;
  rusage usage{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWallSeconds);
  const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
  for (;;) {
    // The peak memory of the program itself: the high-water mark of its resident memory,
    // read while it runs (the resource usage at its end would count the test's own memory,
    // copied by fork, as well).
    std::ifstream proc(statusFile);
    bool program = false;
    for (std::string line; std::getline(proc, line);) {
      if (line.starts_with("Name:")) program = line.find("kivplot") != std::string::npos;
      if (program && line.starts_with("VmHWM:"))
        r.peakBytes = std::max(r.peakBytes, std::atol(line.c_str() + 6) * 1024);
    }
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) ::kill(pid, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (writer.joinable()) writer.join();
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  r.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::ifstream in(errPath, std::ios::binary);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

std::string Rows(std::size_t count, const std::string& row) { return Repeat(row + "\n", count); }

// Points of a scatter plot, in no order.
std::string Unsorted(std::size_t count) {
  std::string text;
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < count; ++i) {
    x = x * 1664525 + 1013904223;
    text += std::to_string(x % 100000) + " " + std::to_string(i % 1000) + "\n";
  }
  return text;
}

std::vector<Case> Cases() {
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string(
                                                             "1\0,\0"
                                                             "2\0\n\0"
                                                             "2\0,\0"
                                                             "3\0\n\0",
                                                             16);
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
  std::string wide = "1";
  for (int i = 1; i < 100000; ++i) wide += ",1";
  std::string manyColumns = "1";  // 5000 columns: 4999 to draw
  for (int i = 1; i < 5000; ++i) manyColumns += ",1";
  std::string thousand = "x";  // 1000 columns, one row, then two million blank lines
  for (int i = 1; i < 1000; ++i) thousand += ",c" + std::to_string(i);
  std::string thousandRow = "1";
  for (int i = 1; i < 1000; ++i) thousandRow += "," + std::to_string(i % 7);
  std::string hugeHeader = "x,\"" + std::string(900000, 'n') + "\"\n";

  return {
      // Empty and nearly empty.
      {"empty", "", 1, "no numeric data"},
      {"blank lines and comments", "\n\n# a note\n   \n\t\n", 1, "no numeric data"},
      {"header only", "time,value\n", 1, "no numeric data"},
      {"header then a million blank lines", "time,value\n" + std::string(1000000, '\n'), 1,
       "no numeric data"},
      {"a byte-order mark alone", "\xEF\xBB\xBF", 1, "no numeric data"},
      {"separators only", ",,,\n;;;\n,,,\n", 1, "no numeric data"},
      {"every Y missing", "1,\n2,nan\n3,\n", 1, "no values to draw"},
      // Binary data and encodings.
      {"binary bytes", binary, 1, "a NUL byte: this is not a text file"},
      {"zero bytes of a device", "", 1, "a NUL byte", {"/dev/zero", "-o", "{out}"}},
      {"random bytes of a device", "", 1, "", {"/dev/urandom", "-o", "{out}"}},
      {"UTF-16 with a mark", utf16, 1, "UTF-16 text is not supported"},
      {"UTF-16 without a mark", utf16.substr(2), 1, "UTF-16 text is not supported"},
      {"UTF-8 byte-order mark",
       "\xEF\xBB\xBF"
       "1,2\n2,3\n",
       0},
      {"control characters in a field", "1,2\n2,\x1b]0;owned\x07\x1b[2J\n", 1,
       "column 2: '\\x1b]0;owned\\x07\\x1b[2J'"},
      {"a 100 KB field", "1,2\n2," + std::string(100000, 'q') + "\n", 1, "qqq...' is not a number"},
      {"a PNG picture as data", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 1, "a NUL byte"},
      // Huge lines and column counts.
      {"a 3 MB line", std::string(3000000, '7'), 1, ":1: a line longer than 1048576 bytes"},
      {"a 3 MB comment", "1,2\n#" + std::string(3000000, 'c') + "\n", 1,
       ":2: a line longer than 1048576 bytes"},
      {"an endless line from a pipe",
       "1,",
       1,
       ":1: a line longer than 1048576 bytes",
       {"-", "-o", "{out}"},
       Feed::EndlessPipe},
      {"100,000 columns", wide + "\n" + wide + "\n", 1, ":1: more than 10000 columns"},
      {"100,000 columns then blank lines", wide + "\n" + std::string(1000000, '\n'), 1,
       ":1: more than 10000 columns"},
      {"5,000 columns", manyColumns + "\n", 1,
       ":1: 4999 columns to draw, at most 1000 (choose some with -y)"},
      {"1,000 columns then two million blank lines",
       thousand + "\n" + thousandRow + "\n" + std::string(2000000, '\n'), 0},
      {"a 900 KB column name", hugeHeader + "1,2\n2,3\n", 0},
      {"a quote never closed", "x,y\n1,\"2\n" + Rows(400000, "3,4"), 1,
       ":2: a quoted field is not closed within"},
      // Numbers.
      {"the largest doubles", "1,-1.7976931348623157e308\n2,1.7976931348623157e308\n3,0\n", 0},
      {"plus and minus 1e308", "x,y\n-1e308,1e308\n0,-1e308\n1e308,5\n", 0},
      {"denormals", "1,4.9e-324\n2,1e-323\n3,0\n4,2.5e-323\n", 0},
      {"tiny and huge together", "1,1e-308\n2,1e308\n3,-1e-308\n", 0},
      {"out of range", "1,2\n2,1e999\n", 1, ":2: column 2: '1e999' is out of range"},
      {"infinity", "1,2\n2,-inf\n", 1, ":2: column 2: '-inf' is not a finite number"},
      {"plus minus", "1,2\n2,+-2\n", 1, ":2: column 2: '+-2' is not a number"},
      {"an empty X value", "x,y\n1,2\n,3\n", 1, ":3: column 1: the X value is missing"},
      {"a NaN X value", "x,y\n1,2\nNaN,3\n", 1, ":3: column 1: the X value is missing"},
      {"ragged rows", "1,2\n3,4,5\n", 1, ":2: expected 2 columns, found 3"},
      {"an impossible date", "d,v\n2024-02-28,1\n2024-02-30,2\n", 1,
       ":3: column 1: '2024-02-30' is not a date and time"},
      {"two million rows of one column", Rows(2000000, "1"), 0},
      {"300,000 rows of unsorted X", Unsorted(300000), 0, "", {"{data}", "-o", "{out}", "--kind", "point"}},
      // What users' files look like.
      {"dates and times", "when,v\n2024-03-01T00:00,1\n2024-03-01 06:30,4\n2024-03-02T12:00:30.5Z,2\n", 0},
      {"unsorted scatter", "x,y\n5,1\n1,2\n3,9\n2,4\n", 0, "", {"{data}", "-o", "{out}", "--kind", "point"}},
      {"quoted fields", "\"t, s\",\"say \"\"v\"\"\"\n\"1\",\"2\"\n2,3\n", 0},
      {"decimal commas", "x;y\n1,5;2,25\n2,5;3\n", 0, "", {"{data}", "-o", "{out}", "--decimal-comma"}},
      {"lines ended by carriage returns", "x,y\r1,2\r2,3\r", 0},
      {"standard input", "1,2\n2,3\n", 0, "", {"-", "-o", "{out}"}, Feed::Stdin},
      {"standard input through a pipe", "1 2\n2 3\n3 1\n", 0, "", {"-", "-o", "{out}"}, Feed::Pipe},
      {"columns by name", "t,a,b\n1,2,3\n2,3,4\n", 0, "", {"{data}", "-o", "{out}", "-x", "b", "-y", "a"}},
      {"a column that is not there",
       "t,a\n1,2\n",
       1,
       "no column named 'b'",
       {"{data}", "-o", "{out}", "-y", "b"}},
      {"column 0", "t,a\n1,2\n", 1, "column 0 does not exist", {"{data}", "-o", "{out}", "-y", "0"}},
      // Data that cannot be read.
      {"a directory as data", "", 1, "it is a directory", {"{dir}", "-o", "{out}"}},
      {"a missing data file", "", 1, "cannot open", {"{dir}/missing.csv", "-o", "{out}"}},
      // Outputs that cannot be written.
      {"an output in a missing folder",
       "1,2\n",
       1,
       "cannot write {dir}/none/x.png: No such file or directory",
       {"{data}", "-o", "{dir}/none/x.png"}},
      {"an output that is a folder",
       "1,2\n",
       1,
       "cannot write {dir}: it is a directory",
       {"{data}", "-o", "{dir}"}},
      {"the output is the data file", "1,2\n", 1, "it is the data file", {"{data}", "-o", "{data}"}},
      {"a full disk",
       "1,2\n",
       1,
       "cannot write /dev/full: No space left on device",
       {"{data}", "-o", "/dev/full"}},
      {"a file size limit", "1,2\n2,3\n", 1, "cannot write {out}: File too large", {}, Feed::File, 2048},
  };
}

class HostileInput : public ::testing::Test {
 protected:
  HostileInput() {
    const char* out = std::getenv("KIV_TEST_OUT");
    dir_ = fs::path(out != nullptr ? out : fs::temp_directory_path().string()) / "plot-hostile";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::signal(SIGPIPE, SIG_IGN);
  }
  fs::path dir_;
};

TEST_F(HostileInput, EachGivesAMessageOrAPicture) {
  const std::vector<Case> cases = Cases();
  ASSERT_GE(cases.size(), 40u);
  const bool report = std::getenv("KIV_HOSTILE_REPORT") != nullptr;
  const fs::path data = dir_ / "data.csv";
  const fs::path out = dir_ / "out.png";

  // A trivial run: the memory every run takes anyway.
  std::ofstream(data, std::ios::binary) << "1,2\n2,3\n";
  const Result base = RunProgram({"plot", data.string(), "-o", out.string()}, Case{}, data, dir_);
  ASSERT_EQ(base.status, 0) << base.err;

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(data, std::ios::binary) << c.text;
    std::ofstream(out, std::ios::binary) << kEarlier;
    std::vector<std::string> args{"plot"};
    const std::vector<std::string> given =
        c.args.empty() ? std::vector<std::string>{"{data}", "-o", "{out}"} : c.args;
    const auto expand = [&](const std::string& s) {
      return Replace(Replace(Replace(s, "{data}", data.string()), "{out}", out.string()), "{dir}",
                     dir_.string());
    };
    for (const std::string& a : given) args.push_back(expand(a));

    const Result r = RunProgram(args, c, data, dir_);
    if (report)
      std::printf("%-44s status %2d  %6.3f s  %6.1f MiB (%+.1f)\n", c.name.c_str(), r.status, r.cpuSeconds,
                  r.peakBytes / double(kMiB), (r.peakBytes - base.peakBytes) / double(kMiB));
    ASSERT_EQ(r.signal, 0) << "ended by a signal; " << r.err;
    EXPECT_EQ(r.status, c.status) << r.err;
    if (kSanitized) {
      EXPECT_LE(r.peakBytes - base.peakBytes, kMemoryBound);
    }

    std::string written;
    {
      std::ifstream in(out, std::ios::binary);
      written.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (c.status == 1) {
      EXPECT_EQ(r.err.rfind("kivplot plot: ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find(expand(c.message)), std::string::npos) << r.err;
      EXPECT_LE(r.err.size(), 300u) << r.err;
      for (const char ch : r.err)
        EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n') << "control character in " << r.err;
      EXPECT_EQ(written, kEarlier) << "the earlier output changed";
    } else {
      EXPECT_EQ(r.err, "");
      kiv::gdi::Bitmap picture;
      ASSERT_NO_THROW(kiv::image::ReadPng(out.string(), picture));
      EXPECT_EQ(picture.Width(), 800);
      bool seen = false;
      for (int y = 0; y < picture.Height() && !seen; ++y)
        for (int x = 0; x < picture.Width() && !seen; ++x)
          seen = picture.GetPixel(x, y) == kiv::cli::PlotThemeSeriesColor(kiv::cli::PlotTheme::Clean, 0);
      EXPECT_EQ(seen, c.drawn) << "the first series' colour";
    }
    EXPECT_EQ(fs::file_size(data), c.text.size()) << "the data file changed";
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".kivplot-"))
          << "left behind: " << entry.path();
  }
}

}  // namespace

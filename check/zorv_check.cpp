// zorv-check: the checks of check/limb_checks.h on the cases that its user
// asks for: any checked routine, any sizes that its check takes, as many
// cases as wanted or for as long as wanted, one case again by its number,
// and one shard of a run for each of many machines.
//
// Case k of a run (0 <= k < 2^31) is drawn from the global random state
// seeded from the run's seed and k alone (seed_case in check/draws.h), so
// that "--seed S --case k" draws it again on any machine: first its size
// (each of the sizes asked for once in the first cases, in an order spread
// over them, then drawn uniformly); then the rest of the case as
// check/routines.cpp draws it.  Shard K of N takes the cases k with
// k mod N = K - 1.  With several routines, each case number is run for each
// routine in turn.
//
// With --junit FILE it also writes a JUnit XML report of the run, which CI
// tools show: a test suite per routine, a test case per range of sizes
// (below).
//
// Exit status: 0 when every case passed, 1 when one failed (after its dump
// and a line on stderr that runs it again) or the report could not be
// written, 2 on a usage error (one line on stderr, and nothing run).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "check/draws.h"
#include "check/limb_checks.h"
#include "check/routines.h"
#include "support/misc.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int USAGE_ERROR = 2;
// Case numbers are those that the checks' dumps show: 0 to 2^31 - 1.
constexpr uint64_t CASE_LIMIT = uint64_t{1} << 31;
// A run given neither --cases nor --for: a short one.
constexpr uint64_t DEFAULT_CASES = 1000;
constexpr int64_t DEFAULT_SECONDS = 10;

[[noreturn]] void usage_error(const std::string &message) {
  std::string line = message;
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::fprintf(stderr, "zorv-check: %s\n", line.c_str());
  std::exit(USAGE_ERROR);
}

// ---- Sizes ----

// Sizes first to last, as --sizes gives them, and the numbers as typed,
// for a message.
struct SizeRange {
  uint64_t first, last;
  std::string typed_first, typed_last;
};
using Sizes = std::vector<SizeRange>;

// A number of decimal digits, or false; a number above 2^32 reads as 2^32,
// which every bound refuses.
bool read_number(const std::string &text, uint64_t &number) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  number = 0;
  for (const char digit : text) number = std::min(number * 10 + static_cast<uint64_t>(digit - '0'), uint64_t{1} << 32);
  return true;
}

// N, A-B, or a list of either separated by commas.
Sizes parse_sizes(const std::string &text) {
  Sizes sizes;
  size_t start = 0;
  while (true) {
    const size_t end = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, end - start);
    const size_t dash = item.find('-');
    SizeRange range;
    range.typed_first = item.substr(0, dash);
    range.typed_last = dash == std::string::npos ? item : item.substr(dash + 1);
    const bool read = read_number(range.typed_first, range.first) && read_number(range.typed_last, range.last) &&
                      range.first <= range.last;
    if (!read) usage_error("--sizes " + text + ": give N, A-B with A <= B, or A,B,C");
    sizes.push_back(range);
    if (end == text.size()) return sizes;
    start = end + 1;
  }
}

// The sizes as --sizes takes them, for the line that reruns a case.
std::string sizes_text(const Sizes &sizes) {
  std::string text;
  for (const SizeRange &range : sizes) {
    if (!text.empty()) text += ',';
    text += std::to_string(range.first);
    if (range.last != range.first) text += '-' + std::to_string(range.last);
  }
  return text;
}

uint64_t size_count(const Sizes &sizes) {
  uint64_t count = 0;
  for (const SizeRange &range : sizes) count += range.last - range.first + 1;
  return count;
}

// The stride by which the first cases go through count sizes: near
// count·0.618 and prime to count, so that each size comes once in the first
// count cases, and any run of them is spread over all the sizes, the long
// ones as well as the short.
uint64_t size_stride(uint64_t count) {
  uint64_t stride = std::max(uint64_t{1}, (count * 618034 + 500000) / 1000000);
  while (std::gcd(stride, count) != 1) stride++;
  return stride;
}

mp_size_t size_at(const Sizes &sizes, uint64_t index) {
  for (const SizeRange &range : sizes) {
    const uint64_t count = range.last - range.first + 1;
    if (index < count) return static_cast<mp_size_t>(range.first + index);
    index -= count;
  }
  std::abort();
}

// Refuses sizes outside the routine's, naming the bound.
void check_bounds(const CheckedRoutine &routine, const Sizes &sizes) {
  for (const SizeRange &range : sizes) {
    if (range.first < static_cast<uint64_t>(routine.sizes.least))
      usage_error("size " + range.typed_first + " is below the least size of " + routine.name + ", " +
                  std::to_string(routine.sizes.least));
    if (range.last > static_cast<uint64_t>(routine.sizes.greatest))
      usage_error("size " + range.typed_last + " is above the greatest size of " + routine.name + ", " +
                  std::to_string(routine.sizes.greatest));
  }
  if (size_count(sizes) > CASE_LIMIT) usage_error("--sizes names more than 2^31 sizes");
}

// ---- Seeds ----

// A seed given on the command line must be a number as a whole, read as
// ZORV_CHECK_RANDOMIZE is (where text that is no number seeds with 0): a
// mistyped seed would otherwise run, and pass, the cases of another.
void check_seed(const std::string &text) {
  mpz_t number;
  __zorvz_init(number);
  const bool read = __zorvz_set_str(number, text.c_str(), 0) == 0;
  __zorvz_clear(number);
  if (!read) usage_error("--seed " + text + ": give a number (decimal, 0x hexadecimal, 0b binary or 0 octal)");
}

// ---- Durations ----

// Seconds from text such as 90s, 10m, 1h or 1h30m, at most 10^9 (which
// keeps a deadline within the clock's range).
int64_t parse_duration(const std::string &text) {
  if (text.empty()) usage_error("--for needs a duration such as 90s, 10m or 1h");
  int64_t seconds = 0;
  size_t start = 0;
  while (start < text.size()) {
    const size_t unit = text.find_first_not_of("0123456789", start);
    uint64_t count;
    if (unit == std::string::npos || !read_number(text.substr(start, unit - start), count))
      usage_error("--for " + text + ": give a duration such as 90s, 10m, 1h or 1h30m");
    static constexpr int64_t UNIT_SECONDS[] = {1, 60, 3600};
    const size_t which = std::string_view("smh").find(text[unit]);
    if (which == std::string_view::npos) usage_error("--for " + text + ": the units are s, m and h");
    seconds = std::min(seconds + static_cast<int64_t>(count) * UNIT_SECONDS[which], int64_t{1000000000});
    start = unit + 1;
  }
  return seconds;
}

// ---- Shards ----

// Shard index (from 0) of count shards.
struct Shard {
  uint64_t index = 0, count = 1;
  std::string source;  // what chose it, for a message
};

// A shard that a pair of environment variables sets, if either is set.
bool shard_from_environment(const char *index_name, const char *count_name, Shard &shard) {
  const char *index_text = std::getenv(index_name);
  const char *count_text = std::getenv(count_name);
  if (index_text == nullptr && count_text == nullptr) return false;
  if (index_text == nullptr || count_text == nullptr)
    usage_error(std::string(index_text == nullptr ? count_name : index_name) + " is set without " +
                (index_text == nullptr ? index_name : count_name));
  shard.source = std::string(index_name) + "=" + index_text + ", " + count_name + "=" + count_text;
  if (!read_number(index_text, shard.index) || !read_number(count_text, shard.count) || shard.count == 0 ||
      shard.index >= shard.count)
    usage_error(shard.source + ": the index must be a number below the count of shards");
  return true;
}

// The shard that --shard K/N and the sharding variables of GoogleTest and
// Bazel choose, which must agree.  A Kubernetes Indexed Job gives each pod
// its index in JOB_COMPLETION_INDEX but no count, which the Job's own
// environment gives as JOB_COMPLETIONS (the Job's count of completions).
Shard choose_shard(const std::string &option) {
  std::vector<Shard> chosen;
  if (!option.empty()) {
    const size_t slash = option.find('/');
    Shard shard;
    uint64_t k = 0;
    if (slash == std::string::npos || !read_number(option.substr(0, slash), k) ||
        !read_number(option.substr(slash + 1), shard.count) || k < 1 || k > shard.count)
      usage_error("--shard " + option + ": give K/N with 1 <= K <= N");
    shard.index = k - 1;
    shard.source = "--shard " + option;
    chosen.push_back(shard);
  }
  Shard shard;
  if (shard_from_environment("GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", shard)) chosen.push_back(shard);
  if (shard_from_environment("TEST_SHARD_INDEX", "TEST_TOTAL_SHARDS", shard)) chosen.push_back(shard);
  if (shard_from_environment("JOB_COMPLETION_INDEX", "JOB_COMPLETIONS", shard)) chosen.push_back(shard);
  for (const Shard &other : chosen)
    if (other.index != chosen[0].index || other.count != chosen[0].count)
      usage_error(chosen[0].source + " and " + other.source + " choose different shards");
  return chosen.empty() ? Shard{} : chosen[0];
}

// Bazel asks a test that it shards to touch this file, to say that it
// shards itself.  The file is opened to append, so nothing in it changes.
void touch_shard_status_file() {
  const char *path = std::getenv("TEST_SHARD_STATUS_FILE");
  if (path == nullptr) return;
  FILE *file = std::fopen(path, "ab");
  if (file == nullptr) usage_error(std::string("cannot write TEST_SHARD_STATUS_FILE ") + path);
  std::fclose(file);
}

// ---- Progress ----

// The progress line on stderr when that is a terminal: drawn over itself
// with a carriage return, and cleared before a dump and at the end.
struct Progress {
  bool shown = false;
  Clock::time_point start, drawn;
  size_t width = 0;  // of what is on the terminal now
};
Progress progress;

bool stderr_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

void clear_progress() {
  if (progress.width == 0) return;
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(progress.width), "");
  progress.width = 0;
}

std::string duration_text(double seconds) {
  const auto whole = static_cast<int64_t>(seconds + 0.5);
  char text[40];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%" PRId64 "h %02" PRId64 "m", whole / 3600, whole / 60 % 60);
  else if (whole >= 60)
    std::snprintf(text, sizeof text, "%" PRId64 "m %02" PRId64 "s", whole / 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%" PRId64 "s", whole);
  return text;
}

// Redraws the line, at most four times a second: the cases done, the rate
// and the time until the run ends, by its count or its deadline.
void show_progress(uint64_t done, uint64_t total, Clock::time_point deadline) {
  const Clock::time_point now = Clock::now();
  if (!progress.shown || now - progress.drawn < std::chrono::milliseconds(250)) return;
  progress.drawn = now;
  const double elapsed = std::chrono::duration<double>(now - progress.start).count();
  const double rate = done / elapsed;
  const double left = std::min((total - done) / rate, std::chrono::duration<double>(deadline - now).count());
  char text[120];
  std::snprintf(text, sizeof text, "%" PRIu64 " cases, %.0f/s, %s left", done, rate, duration_text(left).c_str());
  const std::string line = text;
  std::fprintf(stderr, "\r%-*s", static_cast<int>(std::max(line.size(), progress.width)), line.c_str());
  progress.width = line.size();
}

// ---- The run ----

// A routine to check, its sizes, and the line that runs one of its cases
// again, but for the case's number.
struct Target {
  const CheckedRoutine *routine;
  Sizes sizes;
  uint64_t size_count, size_stride;
  std::string rerun;
};

struct Run {
  std::vector<Target> targets;
  mpz_t seed;
  // The case numbers: first, first + step, ... below end.
  uint64_t first, step, end;
  Clock::time_point deadline;
  bool keep_going, list;
};

std::string seed_text(const mpz_t seed) {
  std::string text(static_cast<size_t>(__zorv_snprintf(nullptr, 0, "%Zd", seed)) + 1, '\0');
  text.resize(static_cast<size_t>(__zorv_snprintf(text.data(), text.size(), "%Zd", seed)));
  return text;
}

// The case being checked, for report_abort.
const Target *checking = nullptr;
uint64_t checking_case = 0;

// Writes to a file descriptor, as a signal handler may.
void write_text(int fd, std::string_view text) {
#ifdef _WIN32
  (void)_write(fd, text.data(), static_cast<unsigned>(text.size()));
#else
  (void)!write(fd, text.data(), text.size());
#endif
}

void write_stderr(std::string_view text) { write_text(2, text); }

// The decimal digits of a number, as a signal handler may form them.
std::string_view decimal(uint64_t number, char (&digits)[24]) {
  const char *end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return std::string_view(digits, static_cast<size_t>(end - digits));
}

// ---- The report ----

// The JUnit XML report of --junit FILE.  A test suite for each routine,
// named after it, and in it a test case for each range of sizes that cases
// of the run took, named "sizes A-B": the sizes asked for from 2^j to
// 2^(j+1) - 1 limbs (size 0 alone), which keeps the test cases of a soak
// few, and the same in each shard of a run.  A test case fails when one of
// its cases failed; its failure holds the dump and the line that runs the
// case again of its first REPORT_DUMPS failing cases, and its message that
// line of the first.  Its properties "cases" and "failed" count its cases,
// "digest" is the sum modulo 2^64 of a hash of each case's number and sizes,
// and "failed digest" that of its failing cases: the shards of a run add up
// to the whole run in all four, which shows that they ran the same cases
// with the same outcome.
//
// The report is written when the run ends, whether its cases passed or
// not.  A case that ends the process leaves a report of that case alone,
// without digests, written by report_abort.
constexpr uint64_t REPORT_DUMPS = 10;

// The cases of a run in one range of sizes, and what the report says of
// them, escaped for XML.
struct SizeGroup {
  uint64_t first = UINT64_MAX, last = 0;  // the sizes asked for in it
  uint64_t cases = 0, failed = 0, digest = 0, failed_digest = 0;
  double seconds = 0;
  std::string message, failures;
  // The report of a case of it that ends the process, but for its number,
  // which goes after abort_head and after abort_middle.
  std::string abort_head, abort_middle;
};
// A group for each bit width of a size: 0 alone, 1, 2-3, 4-7, ...
using SizeGroups = std::array<SizeGroup, 33>;

struct Report {
  FILE *file = nullptr;
  int fd = -1;
  FILE *dumps = nullptr;           // what the checks write a dump to
  std::vector<SizeGroups> suites;  // of each target
  SizeGroup *group = nullptr;      // of the case being checked
  Clock::time_point start, began;  // of the run, of the case
};
Report report;

constexpr std::string_view XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view ABORT_TAIL = "\n</failure>\n    </testcase>\n  </testsuite>\n</testsuites>\n";

// Text as XML character data or an attribute's value.  The characters that
// XML 1.0 cannot hold at all, control characters but tab and line ends,
// become '?'.
std::string xml_escaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r' ? '?' : c;
    }
  }
  return escaped;
}

std::string property(std::string_view indent, std::string_view name, std::string_view value) {
  return std::string(indent) + "<property name=\"" + std::string(name) + "\" value=\"" + xml_escaped(value) + "\"/>\n";
}

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// The file that the checks write a dump to, read back after each failing
// case.  The Windows C library's tmpfile() makes its file in the root of the
// drive, which a user may not write to: there the file is made in the
// user's temporary directory instead, and deleted when it is closed ("D").
FILE *open_dump_file() {
#ifdef _WIN32
  char *name = _tempnam(nullptr, "zorv-check-");
  FILE *file = name != nullptr ? std::fopen(name, "w+bD") : nullptr;
  std::free(name);
  return file;
#else
  return std::tmpfile();
#endif
}

// Opens the report's file, before anything runs, and turns the checks'
// dumps to a file of their own.
void open_report(const std::string &path) {
  report.file = std::fopen(path.c_str(), "wb");
  if (report.file == nullptr) usage_error("--junit " + path + ": cannot write the file");
#ifdef _WIN32
  report.fd = _fileno(report.file);
#else
  report.fd = fileno(report.file);
#endif
  report.dumps = open_dump_file();
  if (report.dumps == nullptr) usage_error("--junit: cannot make a temporary file for the dumps");
  check_dump_to(report.dumps);
}

// The start of a test suite of the report, with its properties.
std::string suite_head(const Run &run, const Target &target, uint64_t tests, uint64_t failures,
                       std::string_view attributes) {
  std::string head = "  <testsuite name=\"" + xml_escaped(target.routine->name) + "\" tests=\"" +
                     std::to_string(tests) + "\" failures=\"" + std::to_string(failures) +
                     "\" errors=\"0\" skipped=\"0\"" + std::string(attributes) + ">\n    <properties>\n";
  head += property("      ", "seed", seed_text(run.seed));
  head += property("      ", "sizes", sizes_text(target.sizes));
  if (run.step > 1) head += property("      ", "shard", std::to_string(run.first + 1) + "/" + std::to_string(run.step));
  return head + "    </properties>\n";
}

std::string testcase_head(const Target &target, const SizeGroup &group, std::string_view attributes) {
  std::string sizes = std::to_string(group.first);
  if (group.last != group.first) sizes += "-" + std::to_string(group.last);
  return "    <testcase classname=\"" + xml_escaped(target.routine->name) + "\" name=\"sizes " + sizes + "\"" +
         std::string(attributes) + ">\n";
}

// The counts of a test case's cases, and the properties of their digests.
std::string testcase_properties(uint64_t cases, uint64_t failed, std::string_view digests) {
  return "      <properties>\n" + property("        ", "cases", std::to_string(cases)) +
         property("        ", "failed", std::to_string(failed)) + std::string(digests) + "      </properties>\n";
}

// Each target's groups of sizes, once the seed is known: the sizes asked
// for in each, and the report of a case of it that ends the process.
void plan_report(const Run &run) {
  for (const Target &target : run.targets) {
    SizeGroups &groups = report.suites.emplace_back();
    for (const SizeRange &range : target.sizes) {
      for (auto width = std::bit_width(range.first); width <= std::bit_width(range.last); width++) {
        SizeGroup &group = groups[width];
        const uint64_t least = width == 0 ? 0 : uint64_t{1} << (width - 1), greatest = (uint64_t{1} << width) - 1;
        group.first = std::min(group.first, std::max(least, range.first));
        group.last = std::max(group.last, std::min(greatest, range.last));
      }
    }
    for (SizeGroup &group : groups) {
      if (group.first > group.last) continue;
      const std::string rerun = xml_escaped(target.rerun);
      group.abort_head = std::string(XML_DECLARATION) +
                         "<testsuites name=\"zorv-check\" tests=\"1\" failures=\"1\" errors=\"0\">\n" +
                         suite_head(run, target, 1, 1, "") + testcase_head(target, group, "") +
                         testcase_properties(1, 1, "") + "      <failure message=\"" + rerun;
      group.abort_middle =
          "\">The case ended the process, and the run with it; this report holds that case alone.\n" + rerun;
    }
  }
}

// Before a case of a target is checked: its group and its start.
void report_case_begins(const Run &run, const Target &target, mp_size_t n) {
  const auto index = static_cast<size_t>(&target - run.targets.data());
  report.group = &report.suites[index][std::bit_width(static_cast<uint32_t>(n))];
  report.began = Clock::now();
}

// After it: counts the case in its group; a failing case's dump, which
// the checks wrote to the dump file, goes to stderr as it would have
// gone without a report, and into the report with the line that runs the
// case again.
void report_case_ends(const Target &target, uint64_t k, mp_size_t n, mp_size_t second, bool passed) {
  SizeGroup &group = *report.group;
  report.group = nullptr;
  group.seconds += std::chrono::duration<double>(Clock::now() - report.began).count();
  group.cases++;
  const uint64_t hash = check_hash(check_hash(k << 32 | static_cast<uint32_t>(n)) + static_cast<uint32_t>(second));
  group.digest += hash;
  if (passed) return;
  group.failed_digest += hash;
  std::string dump(static_cast<size_t>(std::max(std::ftell(report.dumps), 0L)), '\0');
  std::rewind(report.dumps);
  dump.resize(std::fread(dump.data(), 1, dump.size(), report.dumps));
  std::rewind(report.dumps);  // for the next dump: a passing case writes none
  std::fwrite(dump.data(), 1, dump.size(), stderr);
  const std::string rerun = target.rerun + std::to_string(k);
  if (++group.failed == 1) group.message = xml_escaped(rerun);
  if (group.failed <= REPORT_DUMPS) group.failures += xml_escaped(dump + rerun + "\n");
}

// Writes the report of the run; false when it could not.
bool write_report(const Run &run) {
  std::string suites;
  uint64_t tests = 0, failures = 0;
  for (size_t t = 0; t < run.targets.size(); t++) {
    std::string cases;
    uint64_t suite_tests = 0, suite_failures = 0;
    double seconds = 0;
    for (const SizeGroup &group : report.suites[t]) {
      if (group.cases == 0) continue;
      suite_tests++;
      seconds += group.seconds;
      char digest[24], failed_digest[24];
      std::snprintf(digest, sizeof digest, "%016" PRIx64, group.digest);
      std::snprintf(failed_digest, sizeof failed_digest, "%016" PRIx64, group.failed_digest);
      cases += testcase_head(run.targets[t], group, " time=\"" + seconds_text(group.seconds) + "\"") +
               testcase_properties(
                   group.cases, group.failed,
                   property("        ", "digest", digest) + property("        ", "failed digest", failed_digest));
      if (group.failed > 0) {
        suite_failures++;
        const std::string more = std::to_string(group.failed - std::min(group.failed, REPORT_DUMPS));
        cases += "      <failure message=\"" +
                 (group.failed == 1 ? group.message
                                    : std::to_string(group.failed) + " cases failed; the first: " + group.message) +
                 "\">" + group.failures + (group.failed > REPORT_DUMPS ? "and " + more + " more\n" : "") +
                 "</failure>\n";
      }
      cases += "    </testcase>\n";
    }
    suites += suite_head(run, run.targets[t], suite_tests, suite_failures, " time=\"" + seconds_text(seconds) + "\"") +
              cases + "  </testsuite>\n";
    tests += suite_tests;
    failures += suite_failures;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - report.start).count();
  const std::string text = std::string(XML_DECLARATION) + "<testsuites name=\"zorv-check\" tests=\"" +
                           std::to_string(tests) + "\" failures=\"" + std::to_string(failures) +
                           "\" errors=\"0\" time=\"" + seconds_text(seconds) + "\">\n" + suites + "</testsuites>\n";
  const bool written = std::fwrite(text.data(), 1, text.size(), report.file) == text.size();
  return std::fclose(report.file) == 0 && written;
}

// The report of a case that ends the process, written as a signal handler
// may write: the case's group has it but for the case's number.
void report_abort_case(uint64_t k) {
  if (report.group == nullptr) return;
  char digits[24];
  const std::string_view number = decimal(k, digits);
  write_text(report.fd, report.group->abort_head);
  write_text(report.fd, number);
  write_text(report.fd, report.group->abort_middle);
  write_text(report.fd, number);
  write_text(report.fd, ABORT_TAIL);
}

// A case that ends the process, by an assertion of the library say, still
// leaves the line that runs it again.  Written as a signal handler may
// write, with no lock that the aborting code might hold.
void report_abort(int) {
  if (checking == nullptr) return;
  char digits[24];
  write_stderr(checking->rerun);
  write_stderr(decimal(checking_case, digits));
  write_stderr("\n");
  report_abort_case(checking_case);
}

// Case k of a target: seeds, draws its sizes, and prints it or checks it.
bool run_case(const Run &run, const Target &target, uint64_t k) {
  const CheckedRoutine &routine = *target.routine;
  const auto test = static_cast<int32_t>(k);
  seed_case(RANDS, run.seed, test);
  const uint64_t index = k < target.size_count ? k * target.size_stride % target.size_count
                                               : draw_below(RANDS, static_cast<uint32_t>(target.size_count));
  const mp_size_t n = size_at(target.sizes, index);
  const mp_size_t second = routine.draw_second != nullptr ? routine.draw_second(RANDS, n) : 0;
  if (run.list) {
    std::printf("%s %" PRIu64 " %" PRId32, routine.name, k, n);
    if (routine.draw_second != nullptr) std::printf(" %" PRId32, second);
    std::printf("\n");
    return true;
  }
  checking = &target;
  checking_case = k;
  if (report.file != nullptr) report_case_begins(run, target, n);
  DrawnCase drawn;
  routine.draw(RANDS, test, n, second, drawn);
  const bool passed = routine.check(test, drawn);
  checking = nullptr;
  if (report.file != nullptr) report_case_ends(target, k, n, second, passed);
  if (!passed) std::fprintf(stderr, "%s%" PRIu64 "\n", target.rerun.c_str(), k);
  return passed;
}

// The line that reruns a case of each target, once the seed is known.
void name_reruns(Run &run) {
  for (Target &target : run.targets)
    target.rerun = std::string("zorv-check ") + target.routine->name + " --sizes " + sizes_text(target.sizes) +
                   " --seed " + seed_text(run.seed) + " --case ";
}

// Runs the cases; returns main's status.
int run_cases(const Run &run) {
  const uint64_t numbers = run.first < run.end ? (run.end - run.first + run.step - 1) / run.step : 0;
  const uint64_t total = numbers * run.targets.size();
  uint64_t passed = 0, failed = 0;
  progress.shown = !run.list && stderr_is_terminal();
  progress.start = progress.drawn = report.start = Clock::now();
  for (uint64_t k = run.first; k < run.end; k += run.step) {
    for (const Target &target : run.targets) {
      if (run_case(run, target, k)) {
        passed++;
      } else {
        failed++;
        if (!run.keep_going) break;
      }
      show_progress(passed + failed, total, run.deadline);
    }
    if ((failed > 0 && !run.keep_going) || Clock::now() >= run.deadline) break;
  }
  clear_progress();
  if (!run.list) std::printf("%" PRIu64 " passed, %" PRIu64 " failed\n", passed, failed);
  if (report.file != nullptr && !write_report(run)) {
    std::fprintf(stderr, "zorv-check: the report could not be written\n");
    return 1;
  }
  return failed > 0 ? 1 : 0;
}

// ---- The command line ----

std::string known_routines() {
  std::string names;
  for (const CheckedRoutine *routine : checked_routines()) names += std::string(routine->name) + ", ";
  return names + "all";
}

std::string routines_help() {
  std::string help = "Routines, their size (what --sizes gives), its bounds and the default sizes:\n";
  for (const CheckedRoutine *routine : checked_routines()) {
    char line[200];
    std::snprintf(line, sizeof line, "  %-16s %s: %" PRId32 " to %" PRId32 " (default %" PRId32 "-%" PRId32 ")\n",
                  routine->name, routine->sizes.about, routine->sizes.least, routine->sizes.greatest,
                  routine->sizes.least, routine->sizes.usual_greatest);
    help += line;
  }
  return help +
         "\nA failing case ends with a line that runs it alone again, such as\n"
         "  zorv-check toom33_mul --sizes 5000-6000 --seed 12345 --case 912345\n";
}

// The targets: each routine named (all of them for "all") once, in the
// order named, with the sizes given or else its own.
std::vector<Target> choose_targets(const std::vector<std::string> &names, const CLI::Option &sizes_flag,
                                   const std::string &sizes_option) {
  std::vector<const CheckedRoutine *> routines;
  for (const std::string &name : names) {
    if (name == "all") {
      for (const CheckedRoutine *routine : checked_routines()) routines.push_back(routine);
      continue;
    }
    const CheckedRoutine *routine = find_checked_routine(name);
    if (routine == nullptr) usage_error("unknown routine '" + name + "'; known: " + known_routines());
    routines.push_back(routine);
  }
  std::vector<Target> targets;
  for (const CheckedRoutine *routine : routines) {
    if (std::any_of(targets.begin(), targets.end(), [&](const Target &t) { return t.routine == routine; })) continue;
    Sizes sizes =
        sizes_flag.count() == 0
            ? Sizes{{static_cast<uint64_t>(routine->sizes.least), static_cast<uint64_t>(routine->sizes.usual_greatest),
                     std::to_string(routine->sizes.least), std::to_string(routine->sizes.usual_greatest)}}
            : parse_sizes(sizes_option);
    check_bounds(*routine, sizes);
    const uint64_t count = size_count(sizes);
    targets.push_back({routine, std::move(sizes), count, size_stride(count), ""});
  }
  return targets;
}

// ---- Paths ----

// Sizes first to last, or first and up for a last beyond every size.
std::string size_range_text(mp_size_t first, mp_size_t last) {
  if (last >= std::numeric_limits<mp_size_t>::max()) return std::to_string(first) + " on";
  if (last == first) return std::to_string(first);
  return std::to_string(first) + "-" + std::to_string(last);
}

// A line of the routine's implementations, size range by size range from
// its least size, as the library answers.
void print_routine_paths(const char *routine, mp_size_t least, const char *note) {
  std::string line;
  for (mp_size_t n = least;;) {
    mp_size_t last = n;
    const char *implementation = __zorv_implementation(routine, n, &last);
    if (implementation == nullptr) {
      line += "unknown to the library";
      break;
    }
    line += size_range_text(n, last) + ": " + implementation;
    if (last >= std::numeric_limits<mp_size_t>::max()) break;
    line += "; ";
    n = last + 1;
  }
  std::printf("%-16s %s%s\n", routine, line.c_str(), note);
}

// What --paths prints: the processor's features and those that ZORV_CPU
// leaves on, then each routine named (all for "all", with the products'
// base case, which the Toom products run) with its paths.
void print_paths(const std::vector<std::string> &names) {
  bool all = false;
  for (const std::string &name : names) {
    if (name == "all") {
      all = true;
      continue;
    }
    if (find_checked_routine(name) == nullptr)
      usage_error("unknown routine '" + name + "'; known: " + known_routines());
  }
  const char *mask = std::getenv("ZORV_CPU");
  const auto words = [](const char *features) { return *features != '\0' ? features : "none"; };
  std::printf("features found: %s\n", words(__zorv_cpu_features(0)));
  std::printf("features in force: %s%s%s\n", words(__zorv_cpu_features(1)), mask != nullptr ? ", ZORV_CPU=" : "",
              mask != nullptr ? mask : "");
  for (const CheckedRoutine *routine : checked_routines())
    if (all || std::find(names.begin(), names.end(), routine->name) != names.end())
      print_routine_paths(routine->name, routine->sizes.least, "");
  if (all) print_routine_paths("mul_basecase", 1, "  (the products' base case)");
}

// What the command line gives, and whether each option was given.
struct Options {
  std::vector<std::string> names;
  std::string sizes, duration, seed, shard, junit;
  uint64_t cases = 0, one_case = 0;
  bool keep_going = false, list = false, paths = false;
  const CLI::Option *sizes_given, *cases_given, *for_given, *seed_given, *case_given, *junit_given;
};

void declare_options(CLI::App &app, Options &options) {
  app.add_option("routines", options.names, "The routines to check, by name (add_n, toom33_mul, ...), or all")
      ->type_name("ROUTINE");
  options.sizes_given = app.add_option("--sizes", options.sizes,
                                       "Sizes in limbs: N, A-B or A,B,C (default: the routine's, below); for the Toom "
                                       "products the size of both operands, for sbpi1_bdiv_q that of the dividend")
                            ->type_name("SIZES");
  CLI::Option *cases = app.add_option("--cases", options.cases, "Run cases 0 to N - 1 (at most 2^31)")
                           ->type_name("N")
                           ->check(CLI::Range(uint64_t{0}, CASE_LIMIT).description(""));
  CLI::Option *duration = app.add_option("--for", options.duration,
                                         "Run for this long at most: 90s, 10m, 1h, 1h30m (the default, neither "
                                         "--cases nor --for: 1000 cases in 10s at most)")
                              ->type_name("DURATION");
  options.seed_given = app.add_option("--seed", options.seed,
                                      "The seed, read as ZORV_CHECK_RANDOMIZE is: a number (decimal, 0x, 0b or 0 "
                                      "octal); 0 or 1, or none given, for a random seed, which is printed")
                           ->type_name("S");
  CLI::Option *one_case = app.add_option("--case", options.one_case, "Run this case alone")
                              ->type_name("K")
                              ->check(CLI::Range(uint64_t{0}, CASE_LIMIT - 1).description(""))
                              ->excludes(cases)
                              ->excludes(duration);
  app.add_option("--shard", options.shard,
                 "Run shard K of N, the cases k with k mod N = K - 1 (GTEST_SHARD_INDEX and GTEST_TOTAL_SHARDS, "
                 "TEST_SHARD_INDEX and TEST_TOTAL_SHARDS, or JOB_COMPLETION_INDEX and JOB_COMPLETIONS, index from 0, "
                 "when set, choose one too)")
      ->type_name("K/N")
      ->excludes(one_case);
  app.add_flag("--keep-going", options.keep_going, "Go on after a failing case, and report every one");
  CLI::Option *list =
      app.add_flag("--list", options.list, "Print each case (routine, number, sizes) instead of checking it")
          ->excludes(duration);
  CLI::Option *junit = app.add_option("--junit", options.junit,
                                      "Write a JUnit XML report of the run to FILE: a test suite per routine, a test "
                                      "case per range of sizes")
                           ->type_name("FILE")
                           ->excludes(list);
  app.add_flag("--paths", options.paths,
               "Print the implementation that each routine (all when none is named) runs at each of its sizes "
               "under this processor and ZORV_CPU, instead of checking it")
      ->excludes(cases)
      ->excludes(duration)
      ->excludes(one_case)
      ->excludes(list)
      ->excludes(junit);
  app.footer(routines_help());
  options.cases_given = cases;
  options.junit_given = junit;
  options.for_given = duration;
  options.case_given = one_case;
}

// The cases and the time of a run, from the options and the environment.
void plan_cases(const Options &options, Run &run) {
  run.deadline = Clock::time_point::max();
  if (options.case_given->count() > 0) {
    // One case, whatever shard the environment names: the line that reruns
    // a case works in the job that printed it.
    run.first = options.one_case;
    run.step = 1;
    run.end = options.one_case + 1;
    return;
  }
  const Shard shard = choose_shard(options.shard);
  // Shards that each chose a random seed would not be shards of one run.
  if (shard.count > 1 && options.seed_given->count() == 0)
    usage_error(shard.source + ": the shards of a run need its --seed");
  touch_shard_status_file();
  run.first = shard.index;
  run.step = shard.count;
  const bool counted = options.cases_given->count() > 0, timed = options.for_given->count() > 0;
  run.end = counted ? options.cases : timed ? CASE_LIMIT : DEFAULT_CASES;
  const int64_t seconds = timed ? parse_duration(options.duration) : counted ? -1 : DEFAULT_SECONDS;
  if (seconds >= 0) run.deadline = Clock::now() + std::chrono::seconds(seconds);
}

}  // namespace

int main(int argc, char **argv) {
  CLI::App app{"Runs the checks of the library's limb routines on the cases asked for.", "zorv-check"};
  Options options;
  declare_options(app, options);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError &error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    usage_error(error.what());
  }
  if (options.paths) {
    print_paths(options.names.empty() ? std::vector<std::string>{"all"} : options.names);
    return 0;
  }
  if (options.names.empty()) usage_error("routines is required");
  Run run;
  run.targets = choose_targets(options.names, *options.sizes_given, options.sizes);
  run.keep_going = options.keep_going;
  run.list = options.list;
  if (options.seed_given->count() > 0) check_seed(options.seed);
  plan_cases(options, run);
  if (options.junit_given->count() > 0) open_report(options.junit);

  __zorvz_init(run.seed);
  tests_start(options.seed_given->count() > 0 ? options.seed.c_str() : "1", run.seed);
  name_reruns(run);
  if (report.file != nullptr) plan_report(run);
  check_on_failure(CheckFailure::return_false, clear_progress);
  std::signal(SIGABRT, report_abort);
  return run_cases(run);
}

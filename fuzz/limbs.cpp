// Fuzzes the library's checked limb routines against the reference
// arithmetic.  The input chooses a routine and one case within its contract;
// the checks' shared layer (check/limb_checks.h) runs it with guard limbs
// and in every placement that the routine allows, and on a disagreement
// writes the checks' dump ("Bad result from <routine>") and aborts, so a
// crash file reads like a failing check.
//
// ZORV_FUZZ_ROUTINES=<name>,<name>,... (names without their prefix) fuzzes
// those routines alone.
//
// Input: byte 0 is the fuzz number of the routine in its descriptor
// (check/routines.h: 0 addaddmul_1msb0, 1 add_n, ...; zorv-check --help
// lists the routines), then come its fields, as its descriptor's decoder in
// check/routines/<family>.cpp reads them, each field as check/decode.h
// describes.  A number that no routine has is no case: such inputs are not
// kept, and a routine added later takes a new number, so that a corpus and
// a crash file keep their meaning.  The check runs under a case number that
// hashes the input (case_number below).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "check/limb_checks.h"
#include "check/routines.h"
#include "fuzz/fuzz.h"

namespace {

// The routines to fuzz: all of them, or those that ZORV_FUZZ_ROUTINES names.
std::vector<const CheckedRoutine *> fuzzed;

// The case number that an input's check runs under, a hash of the whole
// input below 2^31: the number chooses the classes of the vectors' addresses
// in one of the check's runs (and what a destination holds before the
// call), so inputs that differ anywhere meet the routine at other addresses.
int32_t case_number(const uint8_t *data, size_t size) {
  uint64_t hash = 0;
  for (size_t i = 0; i < size; i++) hash = check_hash(hash ^ data[i]);
  return static_cast<int32_t>(hash >> 33);
}

}  // namespace

// ZORV_FUZZ_ROUTINES, when set, is a list of routine names (without their
// prefix) separated by commas: inputs for the other routines are then
// rejected, so that the fuzzer spends its time on the routines named.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const char *names = std::getenv("ZORV_FUZZ_ROUTINES");
  if (names == nullptr) {
    for (const CheckedRoutine *routine : checked_routines()) fuzzed.push_back(routine);
    return 0;
  }
  std::string_view rest = names;
  for (;;) {
    const size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    const CheckedRoutine *routine = find_checked_routine(name);
    if (routine == nullptr) {
      std::fprintf(stderr, "fuzz-limbs: ZORV_FUZZ_ROUTINES names no limb routine: ");
      print_quoted(stderr, name);
      std::fprintf(stderr, "\n");
      std::exit(1);
    }
    fuzzed.push_back(routine);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzInput in{data, size};
  const CheckedRoutine *routine = find_fuzzed_routine(take_byte(in));
  if (routine == nullptr || std::find(fuzzed.begin(), fuzzed.end(), routine) == fuzzed.end())
    return -1;  // not kept in the corpus
  DrawnCase decoded;
  routine->decode(in, decoded);
  routine->check(case_number(data, size), decoded);
  return 0;
}

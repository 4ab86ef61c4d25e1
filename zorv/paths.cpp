// The features in force, after the mask in ZORV_CPU, and the library's
// answers about its paths: which implementation a call takes, and which
// features it found and uses.
#include "paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using zorv::FEATURE_COUNT;
using zorv::FEATURE_NAMES;

// The bit of the feature of this name, or 0.
constexpr uint32_t feature_bit(std::string_view name) {
  for (int i = 0; i < FEATURE_COUNT; i++) {
    if (FEATURE_NAMES[i] == name) return 1u << i;
  }
  return 0;
}

void report_ignored(const char *word, size_t length) {
  std::fprintf(stderr, "libzorv: ZORV_CPU: ignoring '%.*s'\n", static_cast<int>(length), word);
}

// Every set of features as words separated by commas, indexed by the set.
struct FeatureWords {
  char text[32];
};

consteval std::array<FeatureWords, 1u << FEATURE_COUNT> all_feature_words() {
  std::array<FeatureWords, 1u << FEATURE_COUNT> all{};
  for (uint32_t set = 0; set < all.size(); set++) {
    size_t at = 0;
    for (int i = 0; i < FEATURE_COUNT; i++) {
      if ((set >> i & 1) == 0) continue;
      if (at > 0) all[set].text[at++] = ',';
      for (char c : FEATURE_NAMES[i]) all[set].text[at++] = c;
    }
    all[set].text[at] = '\0';
  }
  return all;
}

constexpr std::array<FeatureWords, 1u << FEATURE_COUNT> FEATURE_WORDS = all_feature_words();

}  // namespace

uint32_t zorv::apply_cpu_mask(uint32_t features, const char *mask, void (*ignored)(const char *word, size_t length)) {
  if (mask == nullptr) return features;
  for (const char *word = mask;;) {
    const char *comma = std::strchr(word, ',');
    const std::string_view text(word, comma != nullptr ? static_cast<size_t>(comma - word) : std::strlen(word));
    const uint32_t bit = text.starts_with('-') ? feature_bit(text.substr(1)) : 0;
    if (text == "portable") {
      features = 0;
    } else if (bit != 0) {
      features &= ~bit;
    } else if (!text.empty()) {
      ignored(text.data(), text.size());
    }
    if (comma == nullptr) return features;
    word = comma + 1;
  }
}

uint32_t zorv::features_in_force =
    zorv::apply_cpu_mask(zorv::processor_features(), std::getenv("ZORV_CPU"), report_ignored);

extern "C" {

const char *__zorv_implementation(const char *routine, mp_size_t n, mp_size_t *last) {
  const char *answer = nullptr;
  if (routine == nullptr || n < 0) return answer;
  const uint32_t features = zorv::features_in_force;
  zorv::paths::for_each_routine([&](const auto &r) {
    if (answer != nullptr || std::strcmp(r.name, routine) != 0) return;
    answer = r.implementations[zorv::choose(r, n, features)].name;
    if (last != nullptr) *last = zorv::last_size_alike(r, n, features);
  });
  return answer;
}

const char *__zorv_cpu_features(int in_force) {
  return FEATURE_WORDS[in_force ? zorv::features_in_force : zorv::processor_features()].text;
}

}  // extern "C"

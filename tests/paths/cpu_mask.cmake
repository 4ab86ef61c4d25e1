# ZORV_CPU as the library reads it when it loads: each word that it does not
# know reported once, in one line on stderr, the rest of the mask applied,
# and nothing reported for a mask it knows entirely.
#
#   cmake -DPROGRAM=<cpu-features> [-DEMULATOR=<runner>] -P cpu_mask.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../driver/run_check.cmake)  # expect_equal
include(${CMAKE_CURRENT_LIST_DIR}/cpu_features.cmake)

cpu_features(unset)
expect_equal("unset: features in force" "${unset_IN_FORCE}" "${unset_FOUND}")
expect_equal("unset: standard error" "${unset_ERR}" "")

cpu_features(portable portable)
expect_equal("portable: features in force" "${portable_IN_FORCE}" "")
expect_equal("portable: standard error" "${portable_ERR}" "")

# Unknown words, an empty one and a word that would turn a feature on, among
# words that turn two off.
set(mask "-adx,bogus,-avx2,,+bmi2")
cpu_features(mixed "${mask}")
set(expected ${mixed_FOUND})
list(REMOVE_ITEM expected adx avx2)
expect_equal("${mask}: features in force" "${mixed_IN_FORCE}" "${expected}")
expect_equal("${mask}: standard error" "${mixed_ERR}"
  "libzorv: ZORV_CPU: ignoring 'bogus'\nlibzorv: ZORV_CPU: ignoring '+bmi2'\n")

# The cases that the check program of ROUTINE draws, as the recorder CHECK
# (tests/check_recorder.cpp) draws and hashes them: for each seed, the
# number of cases and their hash, which never change, so that a seed
# printed by a failing run brings back the same cases with any later build.
include(${CMAKE_CURRENT_LIST_DIR}/run_check.cmake)

# <routine> <cases> <hash: default seed> <hash: seed 123> <hash: seed 0xfedcba9876543210>
set(pinned
  "addaddmul_1msb0 2000 cfa287a7f9f0cb81 0fdb98a213a8bf96 5fa9d0a18236a6c8"
  "add_n 2000 e747193a19a4820c 5eaeb95f17b7e7e0 6532b7c418086cda"
  "sub_n 2000 e747193a19a4820c 5eaeb95f17b7e7e0 6532b7c418086cda"
  "add_1 2000 7e4454e2feee3255 d77d425d9fb9eda8 611f028e988faa1a"
  "sub_1 2000 7e4454e2feee3255 d77d425d9fb9eda8 611f028e988faa1a"
  "mul_1 2000 4ae02cb22d621a31 03811ed7653233be 72b21a26f9f86933"
  "addmul_1 2000 7ca75fe49a5673f1 33be89c7b72e28a7 bead057ea601ed32"
  "lshift 2000 e5dde9bb5c5de1cd 11c2adfba312621e 31aae9070e0821f5"
  "rshift 2000 e5dde9bb5c5de1cd 11c2adfba312621e 31aae9070e0821f5"
  "cmp 2000 21eb13c136f95cdb fd7514abb5999822 2c1f3c4c04b37e2b"
  "zero_p 2000 b7684f775ac87a49 c43ea3223e077b05 5c0825746663624c"
  "copyi 2000 a9f4454db6f69932 bc9dcd5c2e7cd619 a4cfd64454aef451"
  "mod_1 2000 5dcb749a1bc74eae 99da2ec231560b26 a08fa8723042c48b"
  "sbpi1_bdiv_q 1000 dbc75f1b80503c4e fe5db437332edcab 48a10fffec4e1a59"
  "toom22_mul 239 af5ddcedb330d4e1 255473fa9b07d7f4 b956351bb6ac9cf7"
  "toom33_mul 215 c0b7435699d82633 3f96c1f5608387ae c5b68da814930720"
  "toom44_mul 213 5c9f03af171b0b57 2d5f282e15ef300d 4ac86bef62622f5c"
  "toom6h_mul 213 88897f9dabfb764a 550ccd78c711c1be 7fd5ed0eda13ce70"
)

foreach(row ${pinned})
  string(REPLACE " " ";" row "${row}")
  list(GET row 0 routine)
  if(routine STREQUAL ROUTINE)
    list(GET row 1 cases)
    list(SUBLIST row 2 3 hashes)
  endif()
endforeach()
if(NOT DEFINED hashes)
  message(FATAL_ERROR "no pinned cases for ${ROUTINE}: add its row to tests/driver/pinned_cases.cmake, the count "
    "and the hashes that check-recorder ${ROUTINE} prints with ZORV_CHECK_RANDOMIZE unset, 123 and "
    "0xfedcba9876543210")
endif()

# Each seed as given, and as the re-seeding line shows it.
set(index 0)
foreach(seed default 123=123 0xfedcba9876543210=18364758544493064720)
  if(seed STREQUAL "default")
    run_check(recorded UNSET ARGS ${ROUTINE})
    set(seed_line "")
  else()
    string(REPLACE "=" ";" seed "${seed}")
    list(GET seed 1 shown)
    list(GET seed 0 seed)
    run_check(recorded SEED ${seed} ARGS ${ROUTINE})
    set(seed_line "Re-seeding with ZORV_CHECK_RANDOMIZE=${shown}\n")
  endif()
  expect_equal("seed ${seed}: exit status" "${recorded_RESULT}" "0")
  list(GET hashes ${index} hash)
  expect_equal("seed ${seed}: standard output" "${recorded_OUT}" "${seed_line}${cases} cases, hash ${hash}\n")
  math(EXPR index "${index} + 1")
endforeach()

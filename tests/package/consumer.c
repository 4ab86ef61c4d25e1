/* A C program built against the installed library with pkg-config: the
   header and the library agree on the version, and a carry runs through an
   addition and out. */
#include <stdio.h>
#include <string.h>

#include "zorv.h"

int main(void) {
  /* (2^128 - 1) + 1 = 2^128. */
  const mp_limb_t all_ones[2] = {~(mp_limb_t)0, ~(mp_limb_t)0};
  const mp_limb_t one[2] = {1, 0};
  mp_limb_t sum[2];
  const mp_limb_t carry = __zorvn_add_n(sum, all_ones, one, 2);
  char header_version[32];
  char text[64];
  snprintf(header_version, sizeof header_version, "%d.%d.%d", ZORV_VERSION_MAJOR, ZORV_VERSION_MINOR,
           ZORV_VERSION_PATCHLEVEL);
  __zorv_snprintf(text, sizeof text, "%Nx", all_ones, (mp_size_t)2);
  if (strcmp(__zorv_version, header_version) != 0 || carry != 1 || sum[0] != 0 || sum[1] != 0 ||
      strcmp(text, "ffffffffffffffffffffffffffffffff") != 0) {
    fprintf(stderr, "libzorv %s, zorv.h %s: carry %d, sum limbs %d %d, text %s\n", __zorv_version, header_version,
            (int)carry, (int)(sum[0] != 0), (int)(sum[1] != 0), text);
    return 1;
  }
  printf("libzorv %s\n", __zorv_version);
  return 0;
}

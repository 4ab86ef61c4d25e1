// A detection that takes ADX to come with BMI2: on a processor with BMI2 and
// without ADX (Haswell) the paths of adcx and adox are chosen, and their
// first adcx faults.  On a processor with both, or without BMI2, it finds
// what the library finds.
#include "paths.h"

namespace zorv {
uint32_t processor_features_replaced();
}

uint32_t zorv::processor_features() {
  const uint32_t found = processor_features_replaced();
  return found & BMI2 ? found | ADX : found;
}

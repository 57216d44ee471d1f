// Compiled as a file of travel/ is: its own folder and those below it are found; a header
// of generation/, above it, is not, so this file must fail to compile (the test
// CoreLayersAreOneWay builds it and expects exactly that error). The travel time once
// included the generation's headers, and the generation's shortest order the travel's.
#include "travel/travel_time.h"
#include "generation/generation_run.h"

#pragma once

#include <string_view>

namespace tq {

// The software driver's rasteriser threads. By default it starts one per core this process may
// run on; on a machine of one to four cores that leaves the cores idle whenever the main
// thread (which shades the vertices and bins the triangles) or a slow tile holds one thread up,
// so on such machines the game asks for two a core. Measured on two cores at 1280x720: two
// threads 36-52 ms a frame, four 29-46 ms. Larger machines keep the driver's own choice.

// Threads to ask for on `cores` usable cores; 0 leaves the driver's default.
int rasterThreadsFor(int cores);

// Cores this process may run on (its affinity mask, so `taskset` counts), at least 1.
int usableCores();

// Sets LP_NUM_THREADS for `cores` unless the user has set it. Must run before the GL context
// (the driver reads it once, when its screen is made). Returns the value now in force, or 0
// when the driver keeps its default.
int applyRasterThreadDefault(int cores);

// A small machine draws with a software renderer (`renderer` as the driver names itself) on at
// most four cores: the quality levels draw less there.
bool isSmallMachine(std::string_view renderer, int cores);

}  // namespace tq

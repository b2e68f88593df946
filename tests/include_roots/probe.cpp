// Compiled with one room's include roots and one header: whether it builds says whether that room may
// see that header.
#include PROBE_HEADER

/*
 * Defines the one atomic delay factor that threads share, initially 1.
 */
#include "fighter/speed.h"

std::atomic<int32_t> g_nSpeed{1};

#pragma once

// Hot functions built for several instruction sets, the best one chosen when the program
// starts; the arithmetic is the same in each, so are the results. Only with GCC: Clang 14
// handles the attribute differently across declarations and produced wrong clones.
#if defined(__GNUC__) && !defined(__clang__)
#define BRAWLINO_MULTI_ISA [[gnu::target_clones("avx2", "sse4.1", "default")]]
#else
#define BRAWLINO_MULTI_ISA
#endif

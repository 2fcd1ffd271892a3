#pragma once

// Hot functions built for several instruction sets, the best one chosen when the program
// starts; the arithmetic is the same in each, so are the results. Only with GCC (Clang 14
// builds them wrongly here) and not under ThreadSanitizer, whose runtime is not ready yet
// when the choice is made at load time.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define BRAWLINO_MULTI_ISA [[gnu::target_clones("avx2", "sse4.1", "default")]]
#else
#define BRAWLINO_MULTI_ISA
#endif

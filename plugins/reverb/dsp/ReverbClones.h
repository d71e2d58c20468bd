// The reverb's inner loops also in forms for processors with wider register files, chosen when the
// library loads. They compute the same, lane for lane, since nothing is contracted into fused
// multiply-adds (the library is built with -ffp-contract=off).
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) &&     \
    !defined(__SANITIZE_THREAD__)
#define LX62_REVERB_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define LX62_REVERB_CLONES
#endif

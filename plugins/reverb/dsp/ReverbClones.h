// The reverb's inner loops also in forms for processors with wider register files, chosen when the
// library loads. They compute the same, lane for lane, since nothing is contracted into fused
// multiply-adds (the library is built with -ffp-contract=off).
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) &&     \
    !defined(__SANITIZE_THREAD__)
#define LX62_REVERB_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
// For a function written once per instruction set, chosen by __builtin_cpu_supports.
#define LX62_REVERB_FORMS 1
// The AVX-512 form also takes the extensions every AVX-512 processor since 2017 has: with them the
// two-lane vectors of the recursive filters' loop and the scalar steps use all 32 registers, so
// fewer values go through the stack.
#define LX62_REVERB_AVX512_FEATURES "avx512f,avx512vl,avx512dq,avx512bw"
#define LX62_REVERB_AVX512 __attribute__((target(LX62_REVERB_AVX512_FEATURES)))
#define LX62_REVERB_AVX2 __attribute__((target("avx2")))
#else
#define LX62_REVERB_CLONES
#define LX62_REVERB_FORMS 0
#define LX62_REVERB_AVX512
#define LX62_REVERB_AVX2
#endif

/*
 * Answers, once per process, whether the processor has the x86 SHA extensions together with SSSE3
 * and SSE4.1, and whether it has BMI1 with BMI2, by reading CPUID. Other architectures always get
 * false.
 */
#include "metadata/digest/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

bool DetectShaExtensions()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    const bool sse41 = (ecx & bit_SSE4_1) != 0;
    const bool ssse3 = (ecx & bit_SSSE3) != 0;
    // A processor whose highest CPUID leaf is below 7 fails here and counts as lacking the
    // extensions.
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return false;
    const bool sha = (ebx & (1u << 29)) != 0;
    return sha && sse41 && ssse3;
#else
    return false;
#endif
}

bool DetectBmi2()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return false;
    return (ebx & bit_BMI) != 0 && (ebx & bit_BMI2) != 0;
#else
    return false;
#endif
}

}  // namespace

bool CpuHasShaExtensions()
{
    static const bool has = DetectShaExtensions();
    return has;
}

bool CpuHasBmi2()
{
    static const bool has = DetectBmi2();
    return has;
}

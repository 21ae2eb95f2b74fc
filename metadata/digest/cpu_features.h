#pragma once

// True when the processor has the x86 SHA extensions (with the SSE4.1 they need).
bool CpuHasShaExtensions();

// True when the processor has the BMI1 and BMI2 bit-manipulation instructions.
bool CpuHasBmi2();

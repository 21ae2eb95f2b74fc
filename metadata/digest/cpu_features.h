#pragma once

// True when the processor has the x86 SHA extensions (with the SSE4.1 they need).
bool CpuHasShaExtensions();

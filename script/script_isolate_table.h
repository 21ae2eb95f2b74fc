#pragma once

namespace v8 {
class Isolate;
}

// One isolate per thread that runs scripts, at most kScriptIsolateSlots at once in the process.
inline constexpr int kScriptIsolateSlots = 16;

// The calling thread's isolate, made in the lowest free slot when the thread has none; null when every
// slot is taken or the engine is not started. Callers must treat null as a failed batch.
v8::Isolate* CurrentScriptIsolate();

// Disposes the calling thread's isolate and frees its slot; the isolate must not be entered. A thread
// that ends while holding an isolate releases it the same way.
void ReleaseThreadIsolate();

// The slot of the calling thread's isolate, -1 without one.
int CurrentScriptIsolateSlot();

// Stops what the isolate in `slot` runs now and fails its later runs until its thread's next batch.
// Any thread may call it.
void CancelScriptIsolate(int slot);

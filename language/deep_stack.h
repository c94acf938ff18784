// The compiler descends once per level of C's precedence for every parenthesis, so an
// expression nested as deeply as dealer takes (thousands of parentheses) needs far more
// stack than a thread has by default. The compiler runs on a thread of its own with a
// stack of kCompilerStackBytes (reserved, and touched only as deep as it goes), and its
// nesting limit keeps it well within that stack, sanitized builds included.
#pragma once

#include <cstddef>
#include <functional>

namespace kestro::language::detail {

inline constexpr size_t kCompilerStackBytes = size_t{512} << 20;

// How much of that stack the compiler may take before it refuses to nest further. A
// sanitized build keeps within 64 MiB: AddressSanitizer clears the marks of the frames an
// exception leaves only when they span at most that much, and reports its own writes
// into marks left behind.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr size_t kCompilerStackBudget = size_t{56} << 20;
#else
inline constexpr size_t kCompilerStackBudget = kCompilerStackBytes - (size_t{64} << 20);
#endif

// The bytes of stack taken below the start of the work RunOnDeepStack runs; 0 on any
// other thread.
size_t DeepStackUsed();

// Runs work on a thread whose stack holds kCompilerStackBytes, and waits for it; an
// exception work throws is thrown again here. When no such thread can be made, work
// runs on the caller's thread.
void RunOnDeepStack(const std::function<void()>& work);

}  // namespace kestro::language::detail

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

// Runs work on a thread whose stack holds kCompilerStackBytes, and waits for it; an
// exception work throws is thrown again here. When no such thread can be made, work
// runs on the caller's thread.
void RunOnDeepStack(const std::function<void()>& work);

}  // namespace kestro::language::detail

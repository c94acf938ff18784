// The temporary files that whole-file writes go through (results, converted libraries):
// their names, their creation, and the removal of those a killed program left behind.
//
// A temporary file is named "<target>.kestro-tmp-", six letters or digits and
// ".unfinished~": the marker at both ends makes a name no user gives a file of their
// own. Its writer holds a lock on it while it exists, so a temporary file that no one
// holds was left by a program killed before its rename, and can go; one being written
// is never touched. Files that only resemble the name (a user's "x.dat.kestro-tmp-backup",
// or "x.dat.kestro-tmp-Ab12Cd") are kept.
#pragma once

#include <filesystem>
#include <string>

namespace kestro {

inline const char kTemporaryMarker[] = ".kestro-tmp-";
inline const char kTemporaryEnd[] = ".unfinished~";

// Creates the temporary file of target (open for writing, locked): its descriptor, or
// -1 with errno set. path receives its name. Rename it before closing the descriptor,
// so that no clean-up takes it for abandoned.
int CreateTemporaryFile(const std::filesystem::path& target, std::string& path);

// Whether the name is that of a temporary file of the target named (of any target when
// target is empty).
bool IsTemporaryName(const std::string& name, const std::string& target);

// Removes the abandoned temporary files in folder of the target named (of any target
// when target is empty).
void RemoveTemporariesOf(const std::filesystem::path& folder, const std::string& target);

// Removes every abandoned temporary file in the folder: run when a program starts in a
// folder, for the temporaries a killed conversion or scan left there.
void RemoveAbandonedTemporaries(const std::filesystem::path& folder);

}  // namespace kestro

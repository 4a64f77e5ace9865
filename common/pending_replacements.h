#pragma once
// Replacements of files that could not be replaced while the installation ran: each
// is recorded in the registry store (source file, target file, MD5 of the source) and
// applied at the next start of a program of the installation, before it does
// anything else.

#include <string>
#include <vector>

namespace common {

// Records that target is to be replaced by source (absolute GBK paths). False when it
// cannot be recorded.
bool SchedulePendingReplacement(const std::string& source, const std::string& target, const std::string& md5);

// Applies the recorded replacements whose target lies in programDirectory (GBK,
// ending in "/"): a source that still exists and still has its MD5 replaces its
// target atomically, keeping the target's permissions. Entries applied, and entries
// whose source is gone or changed, are removed; one that fails stays for the next
// start, and its target goes into stillPending when that is given. Returns the
// number of files replaced.
int ApplyPendingReplacements(const std::string& programDirectory, std::vector<std::string>* stillPending = nullptr);

}  // namespace common

#pragma once
// File-system steps of a run: joining and cleaning output paths with the
// platform's separator, and creating the run's directory with its parents.
// Paths are UTF-8 texts on every platform.

#include <string>
#include <string_view>

#include "xlsx/base/result.h"

namespace sw {

// `base` and `name` joined by one separator, then cleaned lexically: repeated
// separators collapse, "." is dropped, ".." removes the element before it, a
// trailing separator is dropped and every separator becomes the platform's.
std::string joinClean(std::string_view base, std::string_view name);

// Creates `dir` and every missing parent (0755 where there are permission bits).
// An existing directory counts as created; the error carries the platform's text.
Status createDirectories(const std::string& dir);

}  // namespace sw

#pragma once
// Where the window tests keep remembered choices, on each system where the program
// keeps them: a configuration file or the registry.

#include <filesystem>
#include <string>

namespace sw::testing {

// Sends the settings store to a fresh state of the test's own, under `scratch` where
// the system allows it, so every test starts without remembered choices.
void useScratchSettings(const std::filesystem::path& scratch);

// The text saved under `key` ("group/name"), read from the store as another program would.
std::string savedSettingText(const std::filesystem::path& scratch, const std::string& key);

}  // namespace sw::testing

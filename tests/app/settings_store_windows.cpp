// Windows: the settings live in the registry under HKEY_CURRENT_USER\Software\Sheetwise,
// which no setting moves. The window tests run in a Wine prefix of their own
// (scripts/windows/gui_test.sh), so each test empties the program's key there.
#include <windows.h>

#include <QSettings>

#include "app/preferences.h"
#include "platform/utf16_windows.h"
#include "settings_store.h"

namespace sw::testing {

namespace {

constexpr wchar_t kProgramKey[] = L"Software\\Sheetwise\\Sheetwise";

}  // namespace

void useScratchSettings(const std::filesystem::path&) { openSettings()->clear(); }

// A key "group/name" is the value "name" of the subkey "group", as QSettings writes it.
std::string savedSettingText(const std::filesystem::path&, const std::string& key) {
    const std::string::size_type slash = key.rfind('/');
    std::wstring subkey = kProgramKey;
    if (slash != std::string::npos) subkey += L"\\" + platform::wideFromUtf8(key.substr(0, slash));
    const std::wstring name = platform::wideFromUtf8(key.substr(slash + 1));
    wchar_t text[512] = {};
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return {};
    return platform::utf8FromWide(text);
}

}  // namespace sw::testing

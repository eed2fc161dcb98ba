#pragma once
// What the user reads when an encrypted workbook cannot be opened, in
// Simplified Chinese; details for a developer follow in parentheses.

#include <cstdint>
#include <string>
#include <string_view>

namespace sw::xlsx::crypto::messages {

std::string containerTruncated();
std::string containerDamaged(std::string_view detail);
std::string encryptionStreamsMissing();
std::string unknownEncryptionVersion(int major, int minor);
std::string unsupportedEncryption(std::string_view detail);
std::string encryptionInfoDamaged(std::string_view detail);
std::string packageDamaged(std::string_view detail);
std::string integrityCheckFailed();
std::string decryptedNotZip();
std::string noRandomSource();

// Without a file name: the caller puts the reason after "无法读取“file”：".
std::string passwordNeeded();
std::string wrongPassword();

}  // namespace sw::xlsx::crypto::messages

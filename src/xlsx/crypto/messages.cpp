#include "xlsx/crypto/messages.h"

namespace sw::xlsx::crypto::messages {
namespace {

std::string str(std::string_view text) { return std::string(text); }

constexpr std::string_view kGetAgain = "请重新获取这个文件后再试";
constexpr std::string_view kRemovePassword = "请在 Excel 中去掉密码并保存后再试";

}  // namespace

std::string containerTruncated() {
    return "加密工作簿不完整或已损坏（复合文档的结构被截断），可能没有下载或复制完整。" + str(kGetAgain);
}

std::string containerDamaged(std::string_view detail) {
    return "加密工作簿已损坏：复合文档的结构无法读取。" + str(kGetAgain) + "（" + str(detail) + "）";
}

std::string encryptionStreamsMissing() {
    return "加密工作簿已损坏：缺少加密信息或加密的内容。" + str(kGetAgain);
}

std::string unknownEncryptionVersion(int major, int minor) {
    return "工作簿使用了不支持的加密方式（版本 " + std::to_string(major) + "." + std::to_string(minor) + "），无法读取。" +
           str(kRemovePassword);
}

std::string unsupportedEncryption(std::string_view detail) {
    return "工作簿使用了不支持的加密算法，无法读取。" + str(kRemovePassword) + "（" + str(detail) + "）";
}

std::string encryptionInfoDamaged(std::string_view detail) {
    return "加密工作簿已损坏：加密信息无法读取。" + str(kGetAgain) + "（" + str(detail) + "）";
}

std::string packageDamaged(std::string_view detail) {
    return "加密工作簿已损坏：加密的内容不完整。" + str(kGetAgain) + "（" + str(detail) + "）";
}

std::string integrityCheckFailed() {
    return "加密工作簿的完整性校验失败：文件已损坏或被改动过。" + str(kGetAgain);
}

std::string decryptedNotZip() {
    return "加密工作簿解密后的内容不是 .xlsx 工作簿（不是 zip 压缩包），文件可能已损坏。" + str(kGetAgain);
}

std::string noRandomSource() { return "系统无法提供加密所需的随机数，差异文件没有保存"; }

std::string passwordNeeded() { return "工作簿设有打开密码，需要输入密码才能读取"; }

std::string wrongPassword() { return "密码不正确"; }

}  // namespace sw::xlsx::crypto::messages

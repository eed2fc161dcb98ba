// What reaches the file manager from the result dialog.
#include <gtest/gtest.h>

#include "platform/file_manager.h"
#include "utils/utils.h"

namespace sw::platform {
namespace {

class Recorder final : public FileManager {
public:
    std::vector<std::string> calls;
    void openFile(const std::string& path) override { calls.push_back("open " + path); }
    void showInFolder(const std::string& path) override { calls.push_back("select " + path); }
};

TEST(OpenFileTest, HandsTheWholePathToTheFileManager) {
    Recorder recorder;
    utils::OpenFile("/home/me/out dir/sheetwise 1.xlsx", recorder);
    utils::OpenDir("/home/me/out dir/sheetwise 1.xlsx", recorder);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"open /home/me/out dir/sheetwise 1.xlsx",
                                                        "select /home/me/out dir/sheetwise 1.xlsx"}));
}

}  // namespace
}  // namespace sw::platform

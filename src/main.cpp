// The desktop program: builds the application record and runs its window.
// Workbooks named on the command line ("open with") are taken as if dropped.
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/allocator.h"
#include "platform/arguments.h"
#include "platform/console.h"

int main(int argc, char** argv) {
    sw::platform::prepareAllocator();
    sw::platform::prepareConsole();
    const sw::platform::Arguments arguments(argc, argv);
    const std::vector<std::string>& texts = arguments.texts();
    const std::vector<std::string> files(texts.size() > 1 ? texts.begin() + 1 : texts.end(), texts.end());
    auto app = sw::NewExcelCompareApp(750, 900);
    app->openWith(files);
    app->Run();
    return 0;
}

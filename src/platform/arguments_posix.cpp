// POSIX: the bytes of argv are the file names and texts as they are (UTF-8 here).
#include "platform/arguments.h"

namespace sw::platform {

Arguments::Arguments(int argc, char** argv) : texts_(argv, argv + argc) {
    for (const std::string& text : texts_) pointers_.push_back(text.c_str());
    pointers_.push_back(nullptr);
}

}  // namespace sw::platform

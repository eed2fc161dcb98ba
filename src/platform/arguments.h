#pragma once
// The program's command-line arguments as UTF-8 texts, whatever code page the
// system would hand them over in.

#include <string>
#include <vector>

namespace sw::platform {

class Arguments {
public:
    // `argc` and `argv` as main received them; on Windows they are read again from
    // the UTF-16 command line instead.
    Arguments(int argc, char** argv);
    Arguments(const Arguments&) = delete;  // values() points into texts()
    Arguments& operator=(const Arguments&) = delete;

    int count() const { return static_cast<int>(pointers_.size()) - 1; }
    // count() texts followed by a null pointer, as in argv.
    const char* const* values() const { return pointers_.data(); }
    const std::vector<std::string>& texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
    std::vector<const char*> pointers_;
};

}  // namespace sw::platform

#include "compare/output_paths.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "compare/messages.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace sw {

using platform::pathFromUtf8;
using platform::pathToUtf8;

std::string joinClean(std::string_view base, std::string_view name) {
    fs::path joined = (pathFromUtf8(base) / pathFromUtf8(name)).lexically_normal();
    joined.make_preferred();
    std::string text = pathToUtf8(joined);
    const std::size_t rootLength = pathToUtf8(joined.root_path()).size();
    while (text.size() > rootLength && text.size() > 1 &&
           (text.back() == '/' || text.back() == static_cast<char>(fs::path::preferred_separator)))
        text.pop_back();
    return text;
}

Status createDirectories(const std::string& dir) {
    const fs::path target = pathFromUtf8(dir);
    std::error_code ec;
    // The missing directories, deepest first; creating them top-down lets each
    // get its permission bits right away.
    std::vector<fs::path> missing;
    for (fs::path p = target; !p.empty(); p = p.parent_path()) {
        const fs::file_status status = fs::status(p, ec);
        if (fs::is_directory(status)) break;
        if (fs::exists(status)) {
            // A file in the way: the target itself, or one of its parents.
            return makeError(messages::fileInTheWay(pathToUtf8(p)));
        }
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!fs::create_directory(*it, ec) && ec) {
            std::error_code again;
            if (fs::is_directory(*it, again)) continue;  // made meanwhile by someone else
            return makeError(messages::cannotCreateFolder(pathToUtf8(*it), ec));
        }
        std::error_code ignored;
        fs::permissions(*it, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::replace, ignored);
    }
    return {};
}

}  // namespace sw

#pragma once
// Root may write into any folder, so a test of a folder without write
// permission runs that step as the user "nobody" when the tests run as root:
// while a WithoutRoot lives, the process's effective user is "nobody" (root
// stays the saved user, to come back to). Folder permission bits exist on
// Unix only; elsewhere permissionsApply() is false and such tests skip.

#if defined(__unix__)
#include <pwd.h>
#include <unistd.h>
#endif

namespace sw::testing {

class WithoutRoot {
public:
    WithoutRoot() {
#if defined(__unix__)
        if (geteuid() != 0) return;
        const passwd* nobody = getpwnam("nobody");
        switched_ = nobody != nullptr && seteuid(nobody->pw_uid) == 0;
#endif
    }
    ~WithoutRoot() {
#if defined(__unix__)
        if (switched_) (void)seteuid(0);
#endif
    }
    WithoutRoot(const WithoutRoot&) = delete;
    WithoutRoot& operator=(const WithoutRoot&) = delete;

    // Whether a folder's missing write permission now stops this process.
    bool permissionsApply() const {
#if defined(__unix__)
        return geteuid() != 0;
#else
        return false;
#endif
    }

private:
    bool switched_ = false;
};

}  // namespace sw::testing

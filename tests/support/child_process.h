#pragma once
// Running a piece of a test under conditions the test process itself must not take on: as an
// unprivileged user (tests run as root in CI, and root may read and write any file), or with
// a file size limit that makes every write past it fail as a full disk does (EFBIG).
//
//   const std::string seen = inChild({.unprivileged = true}, [&] {
//       return std::to_string(WritePrivateProfileString("A", "k", "v", file));
//   });
//
// The body runs in a forked child; what it returns comes back as text, so that the test's own
// assertions stay in the test process. A child that crashes or exits otherwise gives
// "<child failed: …>". The folders the body uses must be reachable by that user
// (openToEveryone).
#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace child_process {

// The user and group that "unprivileged" runs as, when the test runs as root.
inline constexpr uid_t unprivilegedUser = 65534;   // nobody
inline constexpr gid_t unprivilegedGroup = 65534;  // nogroup

struct ChildConditions {
    bool unprivileged = false;      // as nobody:nogroup when root; as the test's user otherwise
    long long fileSizeLimit = -1;   // RLIMIT_FSIZE in bytes, SIGXFSZ ignored; -1 none
};

// Lowers the file size limit of this process for its lifetime (SIGXFSZ ignored, so that a
// write past the limit fails with EFBIG instead of ending the process), for a test that must
// run the page in its own process. Nothing else should write files meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

inline bool runsAsRoot() { return ::geteuid() == 0; }

// Lets every user into (and write in) a test's folder: the unprivileged user must reach it.
inline void openToEveryone(const QString& folder) {
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// Gives a file or folder to the unprivileged user (when root; otherwise it is the test's own).
inline void giveToUnprivileged(const QString& name) {
    if (runsAsRoot()) (void)::chown(QFile::encodeName(name).constData(), unprivilegedUser, unprivilegedGroup);
}

inline std::string inChild(const ChildConditions& conditions, const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return "<child failed: no pipe>";
    const pid_t pid = ::fork();
    if (pid < 0) return "<child failed: no fork>";
    if (pid == 0) {
        ::close(channel[0]);
        if (conditions.unprivileged && runsAsRoot()) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(unprivilegedGroup) != 0 || ::setuid(unprivilegedUser) != 0) {
                ::_exit(3);
            }
        }
        if (conditions.fileSizeLimit >= 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(conditions.fileSizeLimit);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(4);
        }
        const std::string result = body();
        std::size_t done = 0;
        while (done < result.size()) {
            const ssize_t n = ::write(channel[1], result.data() + done, result.size() - done);
            if (n <= 0) ::_exit(5);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);  // no exit handlers, no flush of the test's buffers: the parent owns them
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "<child failed: status " + std::to_string(status) + ">";
    }
    return result;
}

}  // namespace child_process

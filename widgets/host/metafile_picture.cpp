#include "widgets/host/metafile_picture.h"

#include "values/failure.h"
#include "widgets/host/metafile_structure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

extern char** environ;

namespace {

const QString kHelperName = QStringLiteral("tessaro-metafile");

struct Settings {
    MetafileLimits limits;
    QString program;
};

Settings& settings() {
    static Settings s;
    return s;
}

bool executable(const QString& file) {
    const QFileInfo info(file);
    return info.isFile() && info.isExecutable();
}

// The folder of the shared object that holds this code; empty when the code is linked into
// the program itself. The loader names the program by its argv[0], which its starter chooses:
// a bare name found through PATH would make this the working folder. So only a shared object
// named by an absolute path counts here, and the program's folder comes from the system.
QString moduleFolder() {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(reinterpret_cast<void*>(static_cast<QImage (*)(const QByteArray&)>(&renderMetafile)), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 ||
        !map || !map->l_name || map->l_name[0] != '/')
        return {};
    return QFileInfo(QFile::decodeName(map->l_name)).absolutePath();
}

QString executableFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// A descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// The metafile as an anonymous file that the helper reads as its standard input, so that no
// pipe has to be fed while the answer is read.
int inputFile(const QByteArray& data) {
    const int fd = memfd_create("tessaro-metafile-input", MFD_CLOEXEC);
    if (fd < 0) return -1;
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += n;
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs the helper on the data; its answer, or nothing when it failed, crashed, ran over a
// limit or answered too much. The helper is always waited for: no process is left behind.
std::optional<QByteArray> runHelper(const QString& program, const QByteArray& data, const MetafileLimits& limits) {
    Fd input(inputFile(data));
    int pipeFds[2];
    if (input.get() < 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    Fd readEnd(pipeFds[0]);
    Fd writeEnd(pipeFds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray file = QFile::encodeName(program);
    const qint64 cpuSeconds = std::max<qint64>(1, (limits.time.count() + 999) / 1000);
    const QByteArray side = QByteArray::number(limits.maxSide);
    const QByteArray memory = QByteArray::number(limits.memoryBytes);
    const QByteArray cpu = QByteArray::number(cpuSeconds);
    char* const argv[] = {const_cast<char*>(file.constData()), const_cast<char*>(side.constData()),
                          const_cast<char*>(memory.constData()), const_cast<char*>(cpu.constData()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, file.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    writeEnd.reset();
    input.reset();
    if (spawned != 0) return std::nullopt;

    QByteArray answer;
    bool withinLimits = true;
    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            withinLimits = false;
            break;
        }
        pollfd p{readEnd.get(), POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<qint64>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) {
            withinLimits = false;
            break;
        }
        if (ready == 0) continue;
        char buffer[65536];
        const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the end of the answer (or a broken pipe)
        answer.append(buffer, n);
        if (answer.size() > limits.outputBytes) {
            withinLimits = false;
            break;
        }
    }
    if (!withinLimits) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!withinLimits || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return answer;
}

}  // namespace

QImage renderMetafile(const QByteArray& data) { return renderMetafile(data, metafileHelper(), settings().limits); }

MetafileLimits metafileLimits() { return settings().limits; }

QImage renderMetafile(const QByteArray& data, const QString& program, const MetafileLimits& limits) {
    if (!metafileStructureOk(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size())))
        throw Failure::invalidPicture();
    if (program.isEmpty()) throw Failure::invalidPicture();
    const std::optional<QByteArray> png = runHelper(program, data, limits);
    if (!png) throw Failure::invalidPicture();
    // The answer is checked as any picture from outside: a PNG of a size we asked for.
    QImage image;
    if (!image.loadFromData(*png, "PNG") || image.width() > int(limits.maxSide) || image.height() > int(limits.maxSide))
        throw Failure::invalidPicture();
    return image;
}

MetafileLimits setMetafileLimits(const MetafileLimits& limits) {
    const MetafileLimits previous = settings().limits;
    settings().limits = limits;
    return previous;
}

QString setMetafileHelper(const QString& program) {
    const QString previous = settings().program;
    settings().program = program;
    return previous;
}

QString metafileHelper() {
    if (!settings().program.isEmpty()) return executable(settings().program) ? settings().program : QString();
    const QString fromEnvironment = qEnvironmentVariable("TESSARO_METAFILE_HELPER");
    if (!fromEnvironment.isEmpty()) return executable(fromEnvironment) ? fromEnvironment : QString();
    for (const QString& folder : {moduleFolder(), executableFolder()}) {
        if (folder.isEmpty()) continue;
        const QString candidate = QDir(folder).filePath(kHelperName);
        if (executable(candidate)) return candidate;
    }
    return {};
}

// tessaro-metafile: renders one Windows metafile into a PNG picture, in a process of its own,
// so that a fault of libwmf on a crafted file (a crash, an endless loop, a huge allocation)
// ends this process and never the panel. The panel starts it for each metafile it decodes:
//
//   tessaro-metafile MAX_SIDE MEMORY_BYTES CPU_SECONDS < file.wmf > picture.png
//
// It limits its own address space, processor time and file writes before it reads anything,
// and answers with exit status 0 and the PNG on standard output, or a non-zero status and
// nothing (1: not a picture it renders, 2: wrong arguments or limits refused).
#include "widgets/host/metafile_helper/metafile_render.h"
#include "widgets/host/metafile_structure.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// Key pictures are a few kilobytes; the panel refuses files beyond this before it starts us.
constexpr std::size_t kMaxInputBytes = 16 * 1024 * 1024;

bool number(const char* text, unsigned long long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

bool limit(int resource, rlim_t value) {
    const rlimit l{value, value};
    return setrlimit(resource, &l) == 0;
}

bool limitSelf(unsigned long long memoryBytes, unsigned long long cpuSeconds) {
    // AddressSanitizer and ThreadSanitizer reserve terabytes of address space for their shadow
    // memory, so a sanitizer build of this program runs without the address space limit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    const bool sanitized = true;
#else
    const bool sanitized = false;
#endif
#else
    const bool sanitized = false;
#endif
    if (!sanitized && !limit(RLIMIT_AS, memoryBytes)) return false;
    return limit(RLIMIT_CPU, cpuSeconds) && limit(RLIMIT_FSIZE, 0) && limit(RLIMIT_CORE, 0);
}

bool readAll(int fd, std::string& out) {
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > kMaxInputBytes) return false;
    }
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long maxSide = 0;
    unsigned long long memoryBytes = 0;
    unsigned long long cpuSeconds = 0;
    if (argc != 4 || !number(argv[1], maxSide) || !number(argv[2], memoryBytes) || !number(argv[3], cpuSeconds) ||
        maxSide == 0 || maxSide > 65535 || cpuSeconds == 0)
        return 2;
    if (!limitSelf(memoryBytes, cpuSeconds)) return 2;

    std::string input;
    if (!readAll(STDIN_FILENO, input)) return 1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
    if (!metafileStructureOk(bytes, input.size())) return 1;
    std::string png;
    if (!renderMetafilePng(bytes, input.size(), static_cast<unsigned>(maxSide), png)) return 1;
    return writeAll(STDOUT_FILENO, png) ? 0 : 1;
}

// Preloaded into every process of the ThreadSanitizer run (scripts/test-threads.sh): turns a
// clone() that shares the parent's memory until the child execs (CLONE_VM | CLONE_VFORK, how
// QProcess starts a program) into a plain fork(), the way Qt itself starts one where the system
// lacks what that needs. ThreadSanitizer does not know such a child: it runs on the parent's
// memory, and the sanitizer's bookkeeping of the parent is damaged when the child has run.
//
// The child of a fork() is a copy, as after a plain fork; the kernel's process file descriptor
// that CLONE_PIDFD asks for is opened afterwards, before the child may run (and end), so it
// names the child for sure. Any other clone() goes to the C library as it is.
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>

namespace {

using CloneFunction = int (*)(int (*)(void*), void*, int, void*, ...);

constexpr int handledFlags = CLONE_VM | CLONE_VFORK | CLONE_PIDFD | CLONE_PARENT_SETTID;

int cloneAsFork(int (*fn)(void*), void* arg, int flags, pid_t* parentTid) {
    // The child waits for the parent's pidfd: a child that ended and was reaped before it
    // would leave the parent with nothing to open.
    int gate[2];
    if (::pipe2(gate, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(gate[1]);
        char c;
        while (::read(gate[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::close(gate[0]);
        ::_exit(fn(arg));
    }
    ::close(gate[0]);
    if (pid < 0) {
        ::close(gate[1]);
        return -1;
    }
    int result = pid;
    if (flags & CLONE_PIDFD) {
        const long pidfd = ::syscall(SYS_pidfd_open, pid, 0);
        if (pidfd < 0) result = -1;  // the child goes on, as after a failed exec
        else *parentTid = static_cast<pid_t>(pidfd);
    }
    if (flags & CLONE_PARENT_SETTID) *parentTid = pid;
    ::close(gate[1]);
    return result;
}

}  // namespace

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
    va_list rest;
    va_start(rest, arg);
    auto* const parentTid = va_arg(rest, pid_t*);
    void* const tls = va_arg(rest, void*);
    auto* const childTid = va_arg(rest, pid_t*);
    va_end(rest);
    const bool sharesUntilExec = (flags & (CLONE_VM | CLONE_VFORK)) == (CLONE_VM | CLONE_VFORK);
    if (sharesUntilExec && (flags & ~(handledFlags | CSIGNAL)) == 0 && (flags & CSIGNAL) == SIGCHLD)
        return cloneAsFork(fn, arg, flags, parentTid);
    static const auto next = reinterpret_cast<CloneFunction>(::dlsym(RTLD_NEXT, "clone"));
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}

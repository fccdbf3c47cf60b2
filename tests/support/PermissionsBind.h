#pragma once
// Work run where file permissions bind as they bind any user, also when the tests run as root: on
// a thread of its own whose capabilities lose the superuser's overrides of them (CAP_DAC_OVERRIDE
// and CAP_DAC_READ_SEARCH) for good, from the effective set (what opening a file consults) and the
// permitted one (what access() consults). Capabilities belong to each thread, so the rest of the
// process keeps them; the thread ends with the work.

#include <QString>

#include <cerrno>
#include <cstring>
#include <functional>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace zavoro::test {

// Runs `work` so; empty when it ran, else why it could not (and it did not run).
inline QString runWherePermissionsBind(const std::function<void()>& work) {
    QString problem;
    std::thread([&] {
        if (::geteuid() == 0) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct caps[2] = {};
            if (::syscall(SYS_capget, &header, caps) != 0) {
                problem = QStringLiteral("capget: ") + QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            const unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
            caps[0].effective &= ~overrides;
            caps[0].permitted &= ~overrides;
            caps[0].inheritable &= ~overrides;
            if (::syscall(SYS_capset, &header, caps) != 0) {
                problem = QStringLiteral("capset: ") + QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
        }
        work();
    }).join();
    return problem;
}

} // namespace zavoro::test

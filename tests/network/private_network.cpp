// A network of the test process's own.

#include "network/private_network.h"

#include "support/shell.h"

#include <cerrno>
#include <fstream>
#include <sched.h>
#include <system_error>
#include <unistd.h>
#include <utility>

// Puts the process into new user, network and mount namespaces, maps its user and group to root
// there, then has a shell build the links, which needs that root. The steps depend on one another
// in this order.
void EnterPrivateNetwork()
{
    static bool entered = false;
    if (std::exchange(entered, true)) {
        return;
    }

    // Read before unshare, because in the new namespace both ids read as the overflow id until the
    // maps are written.
    const uid_t user = getuid();
    const gid_t group = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWNS) == -1) {
        throw std::system_error(errno, std::generic_category(), "unshare");
    }
    // An unprivileged process may write gid_map only after setgroups is denied.
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << user << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << group << " 1";

    // Without duplicate address detection an IPv6 address is usable at once.
    Support::Shell("PATH=$PATH:/usr/sbin:/sbin; ip link set lo up && ip link add lan0 type veth peer name lan1 && "
                   "ip address add 198.51.100.7/24 dev lan0 && ip address add fd00::7/64 dev lan0 nodad && "
                   "ip link set lan1 up && ip link set lan0 up && ip route add default dev lan0");
}

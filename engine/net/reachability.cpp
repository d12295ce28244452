#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <string_view>

#include "engine/net/http.h"

namespace engine {

// Any interface with an address that is up, running and not the loopback
// counts; a mobile-data interface (wwan, rmnet, ccmni) reads as the carrier
// network, anything else as local area, which wins when both are there.
NetworkReachability InternetReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    NetworkReachability result = NetworkReachability::NotReachable;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) ||
            !(a->ifa_flags & IFF_RUNNING))
            continue;
        int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        std::string_view name = a->ifa_name ? a->ifa_name : "";
        bool cellular = name.starts_with("wwan") || name.starts_with("rmnet") || name.starts_with("ccmni");
        if (cellular) {
            result = NetworkReachability::ReachableViaCarrierDataNetwork;
        } else {
            result = NetworkReachability::ReachableViaLocalAreaNetwork;
            break;
        }
    }
    freeifaddrs(list);
    return result;
}

const char* NetworkReachabilityName(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    return "?";
}

}  // namespace engine

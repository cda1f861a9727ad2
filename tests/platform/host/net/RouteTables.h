#pragma once
// Lines of the kernel's route tables (/proc/net/route, /proc/net/ipv6_route)
// written from their layout, for the tests that read them.

#include <arpa/inet.h>

#include <cstdio>
#include <string>

// One line of the kernel's IPv4 table: the addresses as the host's integer
// of the network-order bytes, in hex; the metric in decimal.
inline std::string Ipv4Line(const char* name, const char* destination, const char* gateway, unsigned flags,
                            unsigned metric, const char* mask) {
    const auto word = [](const char* dotted) {
        in_addr address{};
        inet_pton(AF_INET, dotted, &address);
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08X", address.s_addr);
        return std::string(hex);
    };
    char line[256];
    std::snprintf(line, sizeof line, "%s\t%s\t%s\t%04X\t0\t0\t%u\t%s\t0\t0\t0\n", name, word(destination).c_str(),
                  word(gateway).c_str(), flags, metric, word(mask).c_str());
    return line;
}

inline constexpr const char* kIpv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// One line of the IPv6 table: destination, prefix, source, prefix, next
// hop, metric, use, refcount, flags, device.
inline std::string Ipv6Line(const char* destination, unsigned prefix, const char* nextHop, unsigned flags,
                            const char* name) {
    char line[256];
    std::snprintf(line, sizeof line, "%s %02x %s 00 %s %08x 00000001 00000000 %08x %8s\n", destination, prefix,
                  "00000000000000000000000000000000", nextHop, 1024u, flags, name);
    return line;
}

inline constexpr const char* kZero6 = "00000000000000000000000000000000";

// The user that owns the other end of a TCP connection on this machine. The kernel is
// asked for the peer's socket by its exact address pair (the socket-diagnostics netlink
// query); only where that query is unavailable are the socket tables (/proc/net/tcp and
// /proc/net/tcp6) read instead.
#pragma once
#include <atomic>
#include <istream>
#include <sys/socket.h>

class LxLocalPeerUid {
public:
    // The owner uid of the socket at the other end of the accepted connection `socket`;
    // -1 when the peer is not a socket of this machine or cannot be found.
    static int Lookup(int socket);

    // What the kernel's socket-diagnostics query answers for the TCP socket whose local
    // address is `peer` and remote address is `local`: its owner uid, kNotFound when
    // no such socket exists, kUnavailable when the query cannot be made here.
    static constexpr int kNotFound = -1;
    static constexpr int kUnavailable = -2;
    static int QueryKernel(const sockaddr_storage& peer, const sockaddr_storage& local);

    // The uid of the entry in `table` (the text of /proc/net/tcp, or tcp6 when `v6`)
    // whose local address is `peer` and remote address is `local`; -1 when none.
    static int FindInTable(std::istream& table, bool v6, const sockaddr_storage& peer,
                           const sockaddr_storage& local);
    // Whether `addr` is a loopback address (127.0.0.0/8, ::1, or IPv4-mapped loopback).
    static bool IsLoopback(const sockaddr_storage& addr);

    // How often Lookup has read the socket tables in this process.
    static long TableReads() { return sTableReads.load(); }

private:
    static std::atomic<long> sTableReads;
};

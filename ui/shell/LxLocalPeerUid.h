// The user that owns the other end of a TCP connection on this machine, read from the
// kernel's socket tables (/proc/net/tcp and /proc/net/tcp6).
#pragma once
#include <istream>
#include <sys/socket.h>

class LxLocalPeerUid {
public:
    // The owner uid of the socket at the other end of the accepted connection `socket`;
    // -1 when the peer is not a socket of this machine or cannot be found.
    static int Lookup(int socket);
    // The uid of the entry in `table` (the text of /proc/net/tcp, or tcp6 when `v6`)
    // whose local address is `peer` and remote address is `local`; -1 when none.
    static int FindInTable(std::istream& table, bool v6, const sockaddr_storage& peer,
                           const sockaddr_storage& local);
    // Whether `addr` is a loopback address (127.0.0.0/8, ::1, or IPv4-mapped loopback).
    static bool IsLoopback(const sockaddr_storage& addr);
};

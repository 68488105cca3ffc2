// One connection's worth of fuzz input: `serve` runs on one end of a socket pair while
// a peer thread writes the bytes to the other end, half-closes it and reads (and drops)
// every answer until `serve` is done with its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

template <class Serve>
void ServeFuzzInput(const uint8_t *data, size_t size, Serve &&serve)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return;
    std::thread peer([&] {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::send(pair[1], data + done, size - done, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::shutdown(pair[1], SHUT_WR);
        char sink[4096];
        while (::recv(pair[1], sink, sizeof sink, 0) > 0) {
        }
    });
    serve(pair[0]);
    ::shutdown(pair[0], SHUT_RDWR);
    peer.join();
    ::close(pair[0]);
    ::close(pair[1]);
}

#pragma once
// One connection's socket, as the server reads and writes it: waits with a time limit,
// reads and writes that never block and never raise SIGPIPE, the two ends' addresses.
#include <cstddef>
#include <cstdint>
#include <string>

enum class TSocketWait { swRead, swWrite };

// Waits up to Milliseconds until the socket can be read (data or the peer's close) or
// written: above 0 when it can, 0 when the time ran out, below 0 on failure (errno;
// EINTR for a signal). Broken, when given, tells whether the connection failed or hung up.
int WaitForSocket(int Socket, TSocketWait For, int Milliseconds, bool* Broken = nullptr);
// What the socket holds now, up to Size bytes: their number, 0 once the peer closed, -1
// on failure (errno; EAGAIN when nothing is there and DontWait).
int64_t ReceiveFromSocket(int Socket, char* Buffer, size_t Size, bool DontWait);
// Sends what fits without waiting: the bytes sent, or -1 (errno; EAGAIN when none fit).
int64_t SendToSocket(int Socket, const char* Buffer, size_t Size);
// The address and port of the connection's far end, and of its own.
bool PeerAddressOf(int Socket, std::string& Ip, int& Port);
bool LocalAddressOf(int Socket, std::string& Ip, int& Port);
// Ends the sending half: the peer reads the end while the socket can still be read.
void ShutDownSending(int Socket);

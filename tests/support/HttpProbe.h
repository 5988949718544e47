#pragma once
// Test-only: a raw HTTP/1.1 client on 127.0.0.1 that sends exactly the bytes given, for
// the server tests (well-formed requests and deliberately broken ones).
#include <map>
#include <string>

struct THttpAnswer {
  int Status = 0;                             // 0: no answer
  std::map<std::string, std::string> Headers;  // names in lower case
  std::string Body;
  bool Closed = false;  // the server closed the connection after it
};

class THttpConnection {
public:
  explicit THttpConnection(int Port);  // connects (Valid() says whether it did)
  ~THttpConnection();
  THttpConnection(const THttpConnection&) = delete;
  THttpConnection& operator=(const THttpConnection&) = delete;

  bool Valid() const { return Fd_ >= 0; }
  bool Send(const std::string& Bytes);
  // Reads one answer (its headers, then Content-Length bytes, or all until the close);
  // Status 0 when none came within Seconds. Head: the answer to a HEAD, without body.
  THttpAnswer Read(int Seconds = 10, bool Head = false);
  // Whether the server has closed the connection (waits up to Seconds for it).
  bool ClosedByServer(int Seconds);
  int Fd() const { return Fd_; }

private:
  int Fd_ = -1;
  std::string Pending_;
};

// One request on a connection of its own.
THttpAnswer Exchange(int Port, const std::string& Request, int Seconds = 10);
// GET Path with Host 127.0.0.1:Port and the extra header lines ("Name: value\r\n"...).
THttpAnswer HttpGet(int Port, const std::string& Path, const std::string& Extra = "");

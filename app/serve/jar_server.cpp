#include "app/serve/jar_server.h"

#include <httplib.h>

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>

#include "app/jad/visible_text.h"
#include "app/scratch/scratch_folder.h"
#include "app/serve/serve_requests.h"
#include "app/serve/worker_pool.h"
#include "platform/ListenSocket.h"

namespace {

// The connection whose request a worker is answering: the request log reads its count
// of bytes written.
thread_local const TConnectionStream* tConnection = nullptr;
thread_local uint64_t tWrittenBefore = 0;

std::string Now() {
  const std::time_t T = std::time(nullptr);
  std::tm Local;
  ::localtime_r(&T, &Local);
  char Text[32];
  std::strftime(Text, sizeof Text, "%Y-%m-%d %H:%M:%S", &Local);
  return Text;
}

std::string Client(std::string Address) {
  if (Address.compare(0, 7, "::ffff:") == 0) Address.erase(0, 7);
  return Address;
}

// cpp-httplib's request parser and answer writer, driven by our own connections.
class THttp : public httplib::Server {
public:
  // cpp-httplib ends every content transfer once its own listening socket is gone, and it
  // has none here: it is told of ours, and told it is gone when transfers must end.
  void SetListening(int Socket) { svr_sock_ = Socket < 0 ? INVALID_SOCKET : Socket; }
  bool Serve(TConnectionStream& Stream, bool Close, bool& Closed) {
    return process_request(Stream, Close, Closed, [](httplib::Request& Request) {
      // Ranges are answered by the JAR download alone (one range; several are not
      // multiplied into a huge answer), and nothing is compressed: a JAD, a page or a
      // JAR goes out as the bytes they are.
      Request.ranges.clear();
      Request.headers.erase("Accept-Encoding");
    });
  }
};

}  // namespace

struct TJarServer::TImpl {
  explicit TImpl(TServeSettings S) : Settings(std::move(S)) {}

  void Log(const std::string& Line) {
    if (!Settings.Log) return;
    std::lock_guard<std::mutex> Guard(LogLock);
    Settings.Log(Line);
  }

  void Connection(int Socket) {
    {
      std::lock_guard<std::mutex> Guard(LiveLock);
      if (Cut) {
        CloseSocket(Socket);
        return;
      }
      Live.insert(Socket);
    }
    TConnectionStream Stream(Socket, Settings.Limits, Stopping);
    bool Clean = true;
    for (size_t Left = Settings.KeepAliveRequests; Left > 0; --Left) {
      if (!Stream.WaitForRequest(Left == Settings.KeepAliveRequests)) break;
      Stream.BeginRequest();
      tConnection = &Stream;
      tWrittenBefore = Stream.Written();
      bool Closed = false;
      const bool Served = Http.Serve(Stream, Left == 1 || Stopping, Closed);
      tConnection = nullptr;
      if (!Served) Clean = false;
      if (!Served || Closed || Stopping) break;
    }
    if (!Stream.Dropped().empty()) {
      std::string Ip;
      int Port = 0;
      Stream.get_remote_ip_and_port(Ip, Port);
      Log(Now() + " " + Client(Ip) + " dropped: " + Stream.Dropped());
    }
    {
      std::lock_guard<std::mutex> Guard(LiveLock);
      Live.erase(Socket);
    }
    if (Clean) CloseSocket(Socket);
    else LingeringClose(Socket);  // an answer to a bad request must not be lost to a reset
    LiveChanged.notify_all();
  }

  void Refuse(int Socket) {
    SendWithoutWaiting(Socket,
                       "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nRetry-After: 5\r\n"
                       "Connection: close\r\n\r\n");
    CloseSocket(Socket);
    Log(Now() + " turned a connection away: " + std::to_string(Settings.Workers + Settings.Waiting) +
        " are being served or wait (503)");
  }

  TServeSettings Settings;
  TServedTree Tree;
  std::unique_ptr<TScratchFolder> Scratch;
  std::unique_ptr<TServeRequests> Requests;
  THttp Http;
  TListenSocket Listen;
  std::unique_ptr<TWorkerPool> Pool;
  std::thread Acceptor;
  std::atomic<bool> Stopping{false};
  std::mutex LogLock;
  std::mutex LiveLock;
  std::condition_variable LiveChanged;
  std::set<int> Live;
  bool Cut = false;
  bool Stopped = false;
};

TJarServer::TJarServer(TServeSettings Settings) : Impl_(std::make_unique<TImpl>(std::move(Settings))) {}

TJarServer::~TJarServer() { Stop(std::chrono::milliseconds(0)); }

bool TJarServer::Open(const std::string& Address, int Port, std::string& Error) {
  TImpl& I = *Impl_;
  if (!I.Tree.Open(I.Settings.Folder, I.Settings.Recursive, Error)) return false;
  try {
    I.Scratch = std::make_unique<TScratchFolder>(ScratchRoots());
  } catch (const std::exception& E) {
    Error = E.what();
    return false;
  }
  I.Requests = std::make_unique<TServeRequests>(I.Tree, *I.Scratch, [&I](const std::string& Line) {
    I.Log(Now() + " " + Line);
  });
  I.Http.set_payload_max_length(I.Settings.NotifyBytes);
  I.Http.set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(I.Settings.Limits.KeepAlive).count());
  I.Http.set_keep_alive_max_count(I.Settings.KeepAliveRequests);
  I.Http.set_pre_routing_handler([&I](const httplib::Request& Request, httplib::Response& Response) {
    if (Request.method == "GET" || Request.method == "HEAD") {
      I.Requests->Get(Request, Response);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (Request.method == "POST") return httplib::Server::HandlerResponse::Unhandled;  // its body first
    Response.status = 405;
    Response.set_header("Allow", "GET, HEAD, POST");
    Response.set_header("Connection", "close");
    return httplib::Server::HandlerResponse::Handled;
  });
  I.Http.Post("/notify/[0-9]{1,9}", [&I](const httplib::Request& Request, httplib::Response& Response) {
    I.Requests->Notify(Request, Response);
  });
  I.Http.set_logger([&I](const httplib::Request& Request, const httplib::Response& Response) {
    const uint64_t Bytes = tConnection ? tConnection->Written() - tWrittenBefore : 0;
    std::string Address = Request.remote_addr;
    int Port = 0;
    if (Address.empty() && tConnection) tConnection->get_remote_ip_and_port(Address, Port);  // a request not understood
    std::string Target = Request.target.empty() ? "-" : Request.target;
    if (Target.size() > 200) Target = Target.substr(0, 200) + "...";
    I.Log(Now() + " " + Client(Address) + " " + VisibleText(Request.method.empty() ? "-" : Request.method) +
          " " + VisibleText(Target) + " " + std::to_string(Response.status) + " " + std::to_string(Bytes));
  });
  return I.Listen.Bind(Address, Port, Error);
}

int TJarServer::Port() const { return Impl_->Listen.Port(); }

void TJarServer::Start() {
  TImpl& I = *Impl_;
  I.Http.SetListening(I.Listen.Socket());
  I.Pool = std::make_unique<TWorkerPool>(I.Settings.Workers, I.Settings.Waiting);
  I.Acceptor = std::thread([&I] {
    I.Listen.AcceptLoop(I.Stopping, [&I](int Socket) {
      I.Pool->Add([&I, Socket] { I.Connection(Socket); }, [&I, Socket] { I.Refuse(Socket); });
    });
  });
}

void TJarServer::Stop(std::chrono::milliseconds Grace) {
  TImpl& I = *Impl_;
  if (I.Stopped) return;
  I.Stopped = true;
  I.Stopping = true;
  if (I.Acceptor.joinable()) I.Acceptor.join();
  I.Listen.Close();
  if (!I.Pool) return;
  // The transfers under way get Grace to finish; then their sockets are shut down, so
  // each worker's wait or write ends at once.
  std::thread Cutter([&I, Grace] {
    std::unique_lock<std::mutex> Guard(I.LiveLock);
    I.LiveChanged.wait_for(Guard, Grace, [&I] { return I.Live.empty() && I.Cut; });
    I.Cut = true;
    I.Http.SetListening(-1);
    for (const int Socket : I.Live) ShutDownSocket(Socket);
  });
  I.Pool->Finish();
  {
    std::lock_guard<std::mutex> Guard(I.LiveLock);
    I.Cut = true;
  }
  I.LiveChanged.notify_all();
  Cutter.join();
}

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "expect_error.h"
#include "net/allocation_probe.h"
#include "net/gzip_coding.h"
#include "net/gzip_member.h"
#include "net/loopback_server.h"
#include "net/transport_failures.h"
#include "net/win_http.h"
#include "platform/os_error.h"
#include "support/wine.h"

namespace tarn {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using testing::HttpHandler;
using testing::HttpRequest;
using testing::HttpResponse;
using testing::IdleListener;
using testing::LoopbackServer;
using testing::RawServer;

const std::string kNoContent = "HTTP/1.1 204 No Content\r\n\r\n";

class TransportTest : public ::testing::Test {
 protected:
  void Answer(const std::string& path, HttpHandler handler) { answers_[path] = std::move(handler); }
  // An answer to `path`: its status, one header line, then its content (none
  // when `type` is empty).
  void Answer(const std::string& path, int status, const std::string& name, const std::string& value,
              const std::string& content, const std::string& type = "text/plain") {
    Answer(path, [=](const HttpRequest&, HttpResponse& response) {
      response.status = status;
      response.Set(name, value);
      if (!type.empty()) response.SetContent(content, type);
    });
  }

  TWinHTTP& Connection() {
    if (!connection_) connection_ = std::make_unique<TWinHTTP>("127.0.0.1", server_.PortText(), false);
    return *connection_;
  }

  std::int32_t Execute(const std::string& path, const std::string& method, const std::string& lines = "",
                       const std::string& body = "", const std::string& type = "") {
    return Connection().Execute(path, method, lines, body, type, response_headers_, response_body_);
  }
  std::int32_t Get(const std::string& path, const std::string& lines = "") { return Execute(path, "GET", lines); }

  HttpRequest Last() {
    std::lock_guard lock(mutex_);
    return seen_.empty() ? HttpRequest{} : seen_.back();
  }

  std::mutex mutex_;
  std::vector<HttpRequest> seen_;
  std::map<std::string, HttpHandler> answers_;
  // Every request is recorded and answered by the handler of its path, or
  // with 200 "ok".
  LoopbackServer server_{[this](const HttpRequest& request, HttpResponse& response) {
    {
      std::lock_guard lock(mutex_);
      seen_.push_back(request);
    }
    auto answer = answers_.find(request.path);
    if (answer != answers_.end()) {
      answer->second(request, response);
    } else {
      response.SetContent("ok", "text/plain");
    }
  }};
  std::unique_ptr<TWinHTTP> connection_;
  std::string response_headers_;
  std::string response_body_;
};

// A raw server and a connection to it: one scripted answer for every request.
struct Wire {
  explicit Wire(const std::string& answer, testing::Pace pace = {})
      : server(answer, std::move(pace)), connection("127.0.0.1", server.PortText(), false) {}

  std::int32_t Execute(const std::string& path, const std::string& method = "GET", const std::string& lines = "") {
    return connection.Execute(path, method, lines, "", "", headers, body);
  }
  std::string RequestLine() {
    const std::string request = server.LastRequest();
    return request.substr(0, request.find("\r\n"));
  }
  // The status, or "Class: message" of what the call raised.
  std::string Outcome(const std::string& method) {
    try {
      return std::to_string(Execute("", method));
    } catch (const Exception& error) {
      return std::string(error.ClassName()) + ": " + error.Message();
    }
  }

  RawServer server;
  TWinHTTP connection;
  std::string headers;
  std::string body;
};

// A request whose answer the test does not look at.
std::int32_t Execute(TWinHTTP& connection, const std::string& method = "GET", const std::string& body = "") {
  std::string headers, answer;
  return connection.Execute("", method, "", body, "", headers, answer);
}

// Expects the request to time out and returns how long it took.
Clock::duration TimeOut(TWinHTTP& connection, const std::string& method = "GET", const std::string& body = "") {
  const Clock::time_point start = Clock::now();
  EXPECT_THROW_MSG(Execute(connection, method, body), EOSError, testing::kTimedOut);
  return Clock::now() - start;
}

std::string GzipAnswer(const std::string& member, const std::string& coding = "gzip") {
  return "HTTP/1.1 200 OK\r\nContent-Encoding: " + coding + "\r\nContent-Length: " + std::to_string(member.size()) +
         "\r\n\r\n" + member;
}

std::string GzipMember(std::string text) {
  GzipCoding(text, true);
  return text;
}

// Codings for the registration rules: plain functions with their own names.
template <int N>
std::string NumberedCoding(std::string&, bool) {
  return "c" + std::to_string(N);
}
std::string OtherGzip(std::string&, bool) { return "gzip"; }
std::string Deflate(std::string& data, bool encode) {
  if (!encode) data = "inflated:" + data;
  return "deflate";
}
std::string FailingCoding(std::string& data, bool encode) { return encode || data.empty() ? "broken" : ""; }

template <int... N>
int AddNumberedCodings(TWinHttpAPI& connection, std::integer_sequence<int, N...>) {
  return (0 + ... + connection.AddCoding(NumberedCoding<N>, N));
}

TEST(TransportSetupTest, ReadsThePortAndStartsWithTheDefaults) {
  EXPECT_EQ(TWinHTTP("h", "", true).PortNumber(), 443);
  EXPECT_EQ(TWinHTTP("h", "", false).PortNumber(), 80);
  EXPECT_EQ(TWinHTTP("h", " 8080x", false).PortNumber(), 8080);
  EXPECT_EQ(TWinHTTP("h", "0", true).PortNumber(), 443);
  EXPECT_EQ(TWinHTTP("h", "x80", false).PortNumber(), 80);
  EXPECT_EQ(TWinHTTP("h", "99999999999", false).PortNumber(), 80);
  TWinHTTP connection("h", "81", false, "proxy:3128", "local");
  EXPECT_EQ(connection.Host(), "h");
  EXPECT_EQ(connection.ProxyServer(), "proxy:3128");
  EXPECT_EQ(connection.ProxyBypass(), "local");
  EXPECT_EQ(connection.ResolveTimeout, 0);
  EXPECT_EQ(connection.ConnectTimeout, 60000);
  EXPECT_EQ(connection.SendTimeout, 30000);
  EXPECT_EQ(connection.ReceiveTimeout, 30000);
  EXPECT_EQ(connection.MaxBodySize, 2147483647);
  EXPECT_EQ(connection.PeerCodings(), 0u);
  EXPECT_EQ(connection.AcceptEncodingLine(), "");
  EXPECT_EQ(connection.UserAgent(), "Mozilla/4.0 (compatible; MSIE 5.5; Windows; TWinHTTP)");
}

TEST(TransportSetupTest, TheHostIsAHostNameOrAnAddress) {
  for (const std::string& host : std::initializer_list<std::string>{"h", "localhost", "a-b.c_d.example.", "127.0.0.1", "::1", "[::1]", "fe80::1:2",
                                 "::ffff:127.0.0.1", "1:2:3:4:5:6:7:8", std::string(63, 'a') + ".example"}) {
    EXPECT_NO_THROW(TWinHTTP(host, "80", false)) << host;
  }
  // Refused before any traffic: nothing of it is read as credentials, a
  // path or a port.
  for (const std::string& host : std::initializer_list<std::string>{"", "alice@127.0.0.1", "127.0.0.1/a", "h:80", "h?x", "h#f", "a b", " h", "a..b",
                                 ".h", "[::1", "1::2::3", "1:2:3:4:5:6:7:8:9", "fe80::1%eth0", "caf\xE9.example",
                                 std::string(64, 'a') + ".example"}) {
    try {
      TWinHTTP connection(host, "80", false);
      ADD_FAILURE() << "accepted " << host;
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), InvalidArgumentCode()) << host;
    }
  }
}

TEST(TransportSetupTest, AConstructionThatRunsOutOfMemoryLeavesNothingOpen) {
  // Each allocation of the construction fails in turn, until one runs
  // through: every failure is reported, and whatever the platform had
  // opened by then is closed (the sanitizer's leak check sees to it).
  for (std::size_t count = 0; count < 1000; ++count) {
    try {
      testing::FailingAllocation failing(count);
      TWinHTTP connection("127.0.0.1", "8080", false, "127.0.0.1:3128", "<local>");
      if (!failing.Failed()) return;
    } catch (const std::bad_alloc&) {
    } catch (const EOutOfMemory&) {
    }
  }
  ADD_FAILURE() << "the construction never ran through";
}

TEST(TransportSetupTest, RegistersEachCodingNameOnce) {
  TWinHTTP connection("h", "80", false);
  EXPECT_FALSE(connection.AddCoding(nullptr, 1));
  EXPECT_TRUE(connection.AddCoding(GzipCoding, 1024));
  EXPECT_EQ(connection.AcceptEncodingLine(), "Accept-Encoding: gzip");
  EXPECT_FALSE(connection.AddCoding(GzipCoding, 10));
  ASSERT_EQ(connection.Codings().size(), 1u);
  EXPECT_EQ(connection.Codings()[0].MinSize, 10);
  // Another function of the same name neither registers nor updates.
  EXPECT_FALSE(connection.AddCoding(OtherGzip, 99));
  EXPECT_EQ(connection.Codings()[0].MinSize, 10);
  EXPECT_EQ(connection.Codings()[0].Coder, &GzipCoding);
  EXPECT_TRUE(connection.AddCoding(Deflate, 0));
  EXPECT_EQ(connection.AcceptEncodingLine(), "Accept-Encoding: gzip,deflate");
}

TEST(TransportSetupTest, KeepsAtMostThirtyTwoCodings) {
  TWinHTTP connection("h", "80", false);
  EXPECT_EQ(AddNumberedCodings(connection, std::make_integer_sequence<int, 33>()), 32);
  EXPECT_EQ(connection.Codings().size(), 32u);
  EXPECT_EQ(connection.Codings().back().Name, "c31");
}

TEST(AcceptedCodingsTest, ACodingOfQualityZeroIsRefused) {
  const THttpSocketCompressRecDynArray codings = {{"gzip", GzipCoding, 0}, {"deflate", Deflate, 0}};
  const std::pair<const char*, THttpSocketCompressSet> cases[] = {
      {"gzip", 1},          {"gzip;q=0", 0},         {"gzip; q=0.000, deflate", 2}, {"gzip;Q = 0.0;x=1", 0},
      {"gzip;q=0.001", 1},  {"gzip;q=1, deflate;q=0", 1}, {"gzip;level=0", 1},     {"deflate;q=0.5,gzip;q=0.", 2},
  };
  for (auto [value, accepted] : cases) EXPECT_EQ(MatchAcceptedCodings(codings, value), accepted) << value;
}

TEST_F(TransportTest, RequestsThePathWithALeadingSlash) {
  for (auto [path, target] : {std::pair{"", "/"}, {"x", "/x"}, {"/x", "/x"}, {"a/b?c=d", "/a/b?c=d"}}) {
    EXPECT_EQ(Get(path), 200);
    EXPECT_EQ(Last().target, target);
  }
}

TEST_F(TransportTest, ReplacesWhatTheOutputsHeld) {
  response_headers_ = "old headers";
  response_body_ = std::string(50000, 'z');
  EXPECT_EQ(Get("x"), 200);
  EXPECT_EQ(response_body_, "ok");
  EXPECT_TRUE(response_headers_.starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST_F(TransportTest, SendsTheHeaderLinesOfTheRequest) {
  ASSERT_EQ(Execute("p", "PUT", "X-One: 1\r\nX-Two: 2\r\nX-One: 3", "{}", "application/json"), 200);
  HttpRequest seen = Last();
  EXPECT_EQ(seen.method, "PUT");
  EXPECT_EQ(seen.body, "{}");
  EXPECT_EQ(seen.Header("X-One"), "1, 3");
  EXPECT_EQ(seen.Header("X-Two"), "2");
  EXPECT_EQ(seen.Header("Content-Type"), "application/json");
  EXPECT_EQ(seen.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 5.5; Windows; TWinHTTP)");
  EXPECT_EQ(seen.Header("Cache-Control"), "no-cache");
  EXPECT_EQ(seen.Header("Pragma"), "no-cache");
  EXPECT_EQ(seen.Header("Accept"), "*/*");
  EXPECT_EQ(seen.Count("Accept-Encoding"), 0u);
  EXPECT_EQ(seen.Count("Expect"), 0u);

  // A body without a content type goes out untyped.
  Execute("p", "POST", "", "raw");
  EXPECT_EQ(Last().Count("Content-Type"), 0u);
  EXPECT_EQ(Last().body, "raw");
}

TEST_F(TransportTest, ACallersUserAgentReplacesTheConnections) {
  EXPECT_EQ(Get("p", "User-Agent: mine"), 200);
  EXPECT_EQ(Last().Count("User-Agent"), 1u);
  EXPECT_EQ(Last().Header("User-Agent"), "mine");
}

TEST_F(TransportTest, EachRequestCarriesOnlyItsOwnMethodAndBody) {
  const std::pair<const char*, const char*> requests[] = {
      {"GET", ""}, {"POST", "one"}, {"GET", ""}, {"DELETE", ""}, {"GET", ""}, {"PUT", "two"}, {"GET", ""}};
  for (auto [method, body] : requests) {
    ASSERT_EQ(Execute("p", method, "", body), 200) << method;
    EXPECT_EQ(Last().method, method);
    EXPECT_EQ(Last().body, body) << method;
  }
}

TEST_F(TransportTest, AHeaderLineWithoutAColonFailsTheRequestOnly) {
  try {
    Get("p", "X-Good: 1\r\nno colon here");
    ADD_FAILURE() << "no error";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), InvalidArgumentCode());
  }
  EXPECT_EQ(Get("p", "X-Good: 1"), 200);
  EXPECT_EQ(Last().Header("X-Good"), "1");
}

TEST_F(TransportTest, AnnouncesTheRegisteredCodings) {
  Connection().AddCoding(GzipCoding, 1024);
  Get("a");
  EXPECT_EQ(Last().Header("Accept-Encoding"), "gzip");
  Connection().AddCoding(Deflate, 0);
  Get("a");
  EXPECT_EQ(Last().Header("Accept-Encoding"), "gzip,deflate");
}

TEST_F(TransportTest, ReturnsStatusHeadersAndBodyOfErrorAnswers) {
  Answer("/missing", 404, "X-Reason", "gone", "no such item");
  EXPECT_EQ(Get("missing"), 404);
  EXPECT_EQ(response_body_, "no such item");
  EXPECT_TRUE(response_headers_.starts_with("HTTP/1.1 404 Not Found\r\n")) << response_headers_;
  EXPECT_NE(response_headers_.find("\r\nX-Reason: gone\r\n"), std::string::npos);
  EXPECT_TRUE(response_headers_.ends_with("\r\n\r\n"));
}

TEST_F(TransportTest, ReadsABodyWithoutContentLength) {
  const std::string body = std::string(20000, 'b') + "end";
  Answer("/chunked", [&body](const HttpRequest&, HttpResponse& response) {
    response.SetContent(body, "text/plain");
    response.chunked = true;
  });
  EXPECT_EQ(Get("chunked"), 200);
  EXPECT_EQ(response_headers_.find("Content-Length"), std::string::npos);
  EXPECT_EQ(response_body_, body);
}

TEST_F(TransportTest, DecodesAnswersInRegisteredCodingsOnly) {
  const std::string text = "{\"answer\":42}";
  Answer("/gzip", 200, "Content-Encoding", "gzip", testing::ZlibGzip(text), "application/octet-stream");
  Answer("/br", 200, "Content-Encoding", "br", "as sent", "application/octet-stream");
  EXPECT_EQ(Get("gzip"), 200);
  EXPECT_EQ(response_body_, testing::ZlibGzip(text)) << "no coding registered yet";
  Connection().AddCoding(GzipCoding, 1024);
  EXPECT_EQ(Get("gzip"), 200);
  EXPECT_EQ(response_body_, text);
  EXPECT_EQ(Get("br"), 200);
  EXPECT_EQ(response_body_, "as sent");
}

TEST_F(TransportTest, ACodingThatCannotDecodeRaises) {
  Answer("/broken", 200, "Content-Encoding", "broken", "xyz");
  Connection().AddCoding(FailingCoding, 0);
  EXPECT_THROW_MSG(Get("broken"), ECrtSocket, "broken uncompress");
  // The request was closed: the connection serves the next one.
  EXPECT_EQ(Get("other"), 200);
}

TEST_F(TransportTest, EncodesRequestBodiesOnceTheServerAcceptsACoding) {
  Answer("/accepts", 200, "Accept-Encoding", "gzip;q=1.0, identity", "fine");
  Answer("/accepts-empty", 204, "Accept-Encoding", "deflate", "", "");
  Connection().AddCoding(Deflate, 0);
  Connection().AddCoding(GzipCoding, 1024);
  const std::string big(2000, 'j');
  auto post = [&](const std::string& body, const std::string& type) { return Execute("in", "POST", "", body, type); };

  post(big, "application/json");
  EXPECT_EQ(Last().Count("Content-Encoding"), 0u) << "nothing is encoded before the server names a coding";
  Get("accepts");
  EXPECT_EQ(Connection().PeerCodings(), 2u);
  // An answer without a body leaves the accepted codings as they were.
  Get("accepts-empty");
  EXPECT_EQ(Connection().PeerCodings(), 2u);

  post(big, "application/json; charset=utf-8");
  HttpRequest seen = Last();
  EXPECT_EQ(seen.Header("Content-Encoding"), "gzip");
  GzipCoding(seen.body, false);
  EXPECT_EQ(seen.body, big);

  post(big.substr(0, 1023), "application/json");
  EXPECT_EQ(Last().Count("Content-Encoding"), 0u);
  EXPECT_EQ(Last().body, big.substr(0, 1023));
  post(big, "image/png");
  EXPECT_EQ(Last().Count("Content-Encoding"), 0u);
  EXPECT_EQ(Last().body, big);
}

TEST_F(TransportTest, ALaterAnswerReplacesThePeersCodings) {
  Answer("/accepts-gzip", 200, "Accept-Encoding", "gzip", "fine");
  Answer("/accepts-c0", 200, "Accept-Encoding", "c0", "fine");
  Connection().AddCoding(GzipCoding, 1024);
  Connection().AddCoding(NumberedCoding<0>, 0);
  Get("accepts-gzip");
  EXPECT_EQ(Connection().PeerCodings(), 1u);
  Get("accepts-c0");
  EXPECT_EQ(Connection().PeerCodings(), 2u);
}

TEST_F(TransportTest, ACodingOfMinimumSizeZeroEncodesEveryBody) {
  Answer("/accepts-c0", 200, "Accept-Encoding", "c0", "fine");
  Connection().AddCoding(NumberedCoding<0>, 0);
  Get("accepts-c0");
  Execute("in", "POST", "", "png", "image/png");
  EXPECT_EQ(Last().Header("Content-Encoding"), "c0");
}

TEST_F(TransportTest, HandsRedirectsBackWithoutFollowingThem) {
  std::atomic<int> elsewhere = 0;
  LoopbackServer other([&elsewhere](const HttpRequest&, HttpResponse& response) {
    ++elsewhere;
    response.SetContent("elsewhere", "text/plain");
  });
  Connection().AuthUser = "basic:alice";
  for (int status : {301, 302, 303, 307, 308}) {
    Answer("/moved", status, "Location", "http://localhost:" + other.PortText() + "/elsewhere", "moved");
    EXPECT_EQ(Get("moved", "X-Token: secret"), status);
    EXPECT_EQ(response_body_, "moved");
    EXPECT_EQ(Last().path, "/moved");
  }
  // No header line, the credentials above all, ever left for the other host.
  EXPECT_EQ(elsewhere, 0);
}

TEST_F(TransportTest, ReusesOneConnectionForItsRequests) {
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Get("again"), 200);
  EXPECT_EQ(server_.Connections(), 1u);
}

TEST_F(TransportTest, SendsBasicCredentialsAsAHeaderLine) {
  Connection().AuthUser = "basic:alice";
  Connection().AuthPassword = "s3cret:x";
  Get("private");
  EXPECT_EQ(Last().Header("Authorization"), "basic YWxpY2U6czNjcmV0Ong=");
}

TEST_F(TransportTest, HandsOtherCredentialsToNtlm) {
  Answer("/ntlm", 401, "WWW-Authenticate", "NTLM", "denied");
  Connection().AuthUser = "alice";
  Connection().AuthPassword = "secret";
  EXPECT_EQ(Get("ntlm"), 401);
  if (testing::UnderWine()) {
    // Wine's NTLM goes through Samba's ntlm_auth, which the test machines
    // lack: no message is sent, and the credentials never travel as Basic.
    EXPECT_EQ(Last().Count("Authorization"), 0u);
  } else {
    // The first NTLM message ("NTLMSSP\0", type 1) opens the exchange.
    EXPECT_TRUE(Last().Header("Authorization").starts_with("NTLM TlRMTVNTUAAB")) << Last().Header("Authorization");
  }

  // Without credentials the next request carries no authorization.
  Connection().AuthUser.clear();
  Get("plain");
  EXPECT_EQ(Last().Count("Authorization"), 0u);
}

TEST_F(TransportTest, AppliesTheReceiveTimeout) {
  Answer("/slow", [](const HttpRequest&, HttpResponse& response) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    response.SetContent("late", "text/plain");
  });
  Connection().ReceiveTimeout = 200;
  EXPECT_THROW_MSG(Get("slow"), EOSError, testing::kTimedOut);
}

TEST(TransportLimitTest, TheConnectLimitBoundsAConnectThatIsNeverAnswered) {
  IdleListener full(IdleListener::kFull);
  // The resolve limit, none or long, is not added to the connect limit.
  for (std::int32_t resolve : {0, 5000}) {
    TWinHTTP connection("127.0.0.1", full.PortText(), false);
    connection.ResolveTimeout = resolve;
    connection.ConnectTimeout = 300;
    const Clock::duration waited = TimeOut(connection);
    EXPECT_GE(waited, 300ms) << resolve;
    EXPECT_LT(waited, 3000ms) << resolve;
  }
}

TEST(TransportLimitTest, EachByteOfTheHeadIsProgress) {
  // A status line alone takes longer than the receive limit to arrive.
  Wire wire(kNoContent, {.bytes = 1, .every = 60ms, .then_forever = ""});
  wire.connection.ReceiveTimeout = 1000;
  EXPECT_EQ(wire.Execute(""), 204);
}

TEST(TransportLimitTest, ConnectingEndsWhenTheServerAcceptsTheConnection) {
  // A TLS handshake that is never answered waits for the answer, not for
  // the connection: the receive limit bounds it.
  IdleListener idle(IdleListener::kRoomy);
  TWinHTTP connection("127.0.0.1", idle.PortText(), true);
  connection.ConnectTimeout = 300;
  connection.SendTimeout = connection.ReceiveTimeout = 1500;
  const Clock::time_point start = Clock::now();
  if (testing::UnderWine()) {
    // Wine's WinHTTP reports a handshake that timed out as a failure of the
    // secure channel.
    EXPECT_THROW_MSG(Execute(connection), EOSError,
                     testing::SystemError(12157, "An error occurred in the secure channel support"));
  } else {
    EXPECT_THROW_MSG(Execute(connection), EOSError, testing::kTimedOut);
  }
  EXPECT_GE(Clock::now() - start, 1400ms);
}

TEST(TransportLimitTest, TheTotalLimitBoundsABodyThatKeepsComing) {
  // A byte every 100 ms: no phase's limit ever runs out.
  Wire wire("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
            {.bytes = 0, .every = 100ms, .then_forever = "1\r\nx\r\n"});
  wire.connection.ReceiveTimeout = 1000;
  wire.connection.TotalTimeout = 1000;
  const Clock::duration waited = TimeOut(wire.connection);
  EXPECT_GE(waited, 1000ms);
  EXPECT_LT(waited, 5000ms);
}

TEST(TransportLimitTest, TheSendLimitBoundsABodyThatIsNotRead) {
  IdleListener idle(IdleListener::kRoomy);
  TWinHTTP connection("127.0.0.1", idle.PortText(), false);
  connection.SendTimeout = 300;
  connection.ReceiveTimeout = 20000;
  // More than the socket buffers of both ends hold.
  EXPECT_LT(TimeOut(connection, "POST", std::string(32 << 20, 'b')), 10000ms);
}

TEST(TransportWireTest, AServerThatCannotBeReachedRaisesEWinHTTP) {
  testing::ClosedPort closed;
  TWinHTTP connection("127.0.0.1", std::to_string(closed.Port()), false);
  std::string headers = "old", body = "old";
  EXPECT_THROW_MSG(connection.Execute("x", "GET", "", "", "", headers, body), EWinHTTP,
                   "Unable to connect to 127.0.0.1:" + std::to_string(closed.Port()) +
                       " - server may be down or unavailable");
  EXPECT_EQ(headers, "");
  EXPECT_EQ(body, "");
}

TEST(TransportWireTest, ANameThatDoesNotResolveRaisesTheOSError) {
  // No name server is asked about the special domain "invalid.".
  TWinHTTP connection("server.invalid", "80", false);
  std::string headers, body;
  EXPECT_THROW_MSG(connection.Execute("x", "GET", "", "", "", headers, body), EOSError,
                   testing::kNameNotResolved);
}

TEST(TransportWireTest, HostsOnTheBypassListGoDirect) {
  RawServer proxy("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nproxied");
  RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\ndirect");
  struct Case {
    const char* host;
    const char* bypass;
    const char* reached;
    const char* under_wine;  // Wine's patterns are whole names or "*." and a suffix
  };
  for (auto [host, bypass, reached, under_wine] :
       {Case{"localhost", "", "proxied", "proxied"}, Case{"localhost", "a.example;<local>", "direct", "direct"},
        Case{"127.0.0.1", "<local>", "proxied", "proxied"},
        Case{"127.0.0.1", "a.example 127.0.0.*", "direct", "proxied"}}) {
    TWinHTTP connection(host, server.PortText(), false, "127.0.0.1:" + proxy.PortText(), bypass);
    std::string headers, body;
    EXPECT_EQ(connection.Execute("x", "GET", "", "", "", headers, body), 200);
    EXPECT_EQ(body, testing::UnderWine() ? under_wine : reached) << host << " / " << bypass;
  }
}

TEST(TransportWireTest, GoesThroughANamedProxy) {
  RawServer proxy("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nproxied");
  TWinHTTP connection("example.invalid", "8080", false, "127.0.0.1:" + proxy.PortText(), "");
  std::string headers, body;
  EXPECT_EQ(connection.Execute("x", "GET", "", "", "", headers, body), 200);
  EXPECT_EQ(body, "proxied");
  EXPECT_TRUE(proxy.LastRequest().starts_with("GET http://example.invalid:8080/x HTTP/1.1\r\n"))
      << proxy.LastRequest();
}

TEST(TransportWireTest, SendsTheLow16BitsOfThePort) {
  RawServer server(kNoContent);
  TWinHTTP connection("127.0.0.1", std::to_string(server.Port() + 65536), false);
  EXPECT_EQ(connection.PortNumber(), server.Port() + 65536);
  EXPECT_EQ(Execute(connection), 204);
  EXPECT_NE(server.LastRequest().find("\r\nHost: 127.0.0.1:" + server.PortText() + "\r\n"), std::string::npos);
}

TEST(TransportWireTest, PassesPathsOnAsThePlatformDoes) {
  Wire wire(kNoContent);
  struct Case {
    const char* path;
    const char* target;
    const char* under_wine;  // Wine escapes '#', '"', '<' and '>' too
  };
  for (auto [path, target, under_wine] :
       {Case{"a b", "/a%20b", "/a%20b"}, Case{"a\tb\x01\x7F", "/a%09b%01%7F", "/a%09b%01%7F"},
        Case{"a#frag", "/a#frag", "/a%23frag"},
        Case{"q?x=%41&y=\"<>\"#f", "/q?x=%41&y=\"<>\"#f", "/q?x=%41&y=%22%3C%3E%22%23f"},
        Case{"caf\xE9", "/caf%C3%A9", "/caf%C3%A9"}, Case{"a/../b/./c", "/a/../b/./c", "/a/../b/./c"}}) {
    EXPECT_EQ(wire.Execute(path), 204);
    EXPECT_EQ(wire.RequestLine(), "GET " + std::string(testing::UnderWine() ? under_wine : target) + " HTTP/1.1");
  }
}

TEST(TransportWireTest, SendsAContentTypeOnlyWhenGivenOne) {
  Wire wire(kNoContent);
  for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
    EXPECT_EQ(wire.Execute("", method), 204);
    EXPECT_EQ(wire.server.LastRequest().find("Content-Type"), std::string::npos) << wire.server.LastRequest();
  }
}

TEST(TransportWireTest, SendsAHeaderWithoutAValue) {
  Wire wire(kNoContent);
  EXPECT_EQ(wire.Execute("", "GET", "X-Empty:\r\nX-Full: 1"), 204);
  // WinHTTP writes each header as name, colon, space and value.
  EXPECT_THAT(wire.server.LastRequest(), ::testing::ContainsRegex("\r\nX-Empty: ?\r\n"));
  EXPECT_THAT(wire.server.LastRequest(), ::testing::HasSubstr("\r\nX-Full: 1\r\n"));
}

TEST(TransportWireTest, ABrokenChunkedBodyFails) {
  struct Case {
    const char* chunks;
    const std::string& failure;
    const char* under_wine;  // the body Wine's WinHTTP hands over
  };
  for (const Case& c : {Case{"10\r\nabc", testing::kConnectionBroken, "abc"},
                        Case{"5\r\nhello\r\nZZ\r\n", testing::kInvalidAnswer, "hello"}}) {
    Wire wire("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(c.chunks));
    if (testing::UnderWine()) {
      // Wine's WinHTTP ends a chunked body that breaks off or goes wrong as
      // if it were complete, and nothing outside it can tell.
      EXPECT_EQ(wire.Execute(""), 200);
      EXPECT_EQ(wire.body, c.under_wine);
    } else {
      EXPECT_THROW_MSG(wire.Execute(""), EOSError, c.failure);
    }
  }
}

TEST(TransportWireTest, AHugeContentLengthIsNotAllocated) {
  Wire wire("HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n" + std::string(100000, 'x'));
  testing::AllocationProbe probe;
  EXPECT_THROW(wire.Execute(""), EOSError);
  EXPECT_LE(probe.Largest(), std::size_t{2} << 20);
}

TEST(TransportWireTest, AHeaderLineLongerThan64KilobytesIsAFailureOfTheAnswer) {
  Wire wire("HTTP/1.1 200 OK\r\nX-Big: " + std::string(200000, 'a') + "\r\nContent-Length: 2\r\n\r\nok");
  if (testing::UnderWine()) {
    // Wine's WinHTTP cuts a long header line short and hands the rest over
    // as if nothing were amiss.
    EXPECT_EQ(wire.Execute(""), 200);
    EXPECT_LT(wire.headers.size(), 2000u);
  } else {
    EXPECT_THROW_MSG(wire.Execute(""), EOSError, testing::kHeadTooLong);
  }
}

// Each answer as the caller gets it, read with gzip registered: the status
// and the body, or the failure; where a row gives them, also the head handed
// back and the largest allocation made while reading.
TEST(TransportWireTest, ReadsEachAnswerOrRefusesIt) {
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n";
  const std::string framed = "\r\n\r\nb\r\nhello world\r\n0\r\n\r\n";
  const std::string member = GzipMember("hello, world");
  std::string many_lines;
  for (int i = 0; i < 3000; ++i) many_lines += "X-Line-" + std::to_string(i) + ": " + std::string(20, 'v') + "\r\n";
  std::string wrong_crc = member, wrong_length = member, wrong_header_crc = member, four_gigabytes = member;
  wrong_crc[wrong_crc.size() - 8] ^= 1;
  wrong_length[wrong_length.size() - 4] ^= 1;
  wrong_header_crc[3] = 2;
  wrong_header_crc.insert(10, "\x12\x34");
  for (int i = 0; i < 4; ++i) four_gigabytes[four_gigabytes.size() - 4 + i] = '\xFF';
  const std::string long_text(20000, 'z');
  const std::string undecodable = "ECrtSocket: gzip uncompress";
  const std::string too_long = "ECrtSocket: Answer body exceeds 1000 bytes";
  const std::size_t k64 = std::size_t{64} << 10;
  struct Case {
    std::string answer;
    std::string outcome;  // the status, or "Class: message" of the failure
    std::string body = {};
    const char* method = "GET";
    // Not "= {}": GCC 12 at -O3 then takes the rows without a pace for ones
    // whose string it never made.
    testing::Pace pace = testing::Pace();
    std::int32_t max_body = INT32_MAX;
    std::string head = {};
    std::size_t largest = SIZE_MAX;  // the largest allocation allowed while reading
  };
  const Case cases[] = {
      // No body, whatever length the head announces.
      {"HTTP/1.1 304 Not Modified\r\nContent-Length: 100\r\n\r\n", "304", ""},
      {"HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n", "204", ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", "200", "", "HEAD"},
      // The transfer coding frames the body; a length beside it says nothing.
      {chunked + "Content-Length: 5" + framed, "200", "hello world"},
      {chunked + "Content-Length: 100" + framed, "200", "hello world"},
      // Trailers are not part of the head.
      {.answer = chunked + "\r\n5\r\nhello\r\n0\r\nContent-Encoding: gzip\r\nX-Trailer: t\r\n\r\n",
       .outcome = "200", .body = "hello", .head = chunked + "\r\n"},
      // Lines ended by a line feed alone come back ended by CR LF.
      {.answer = "HTTP/1.1 201 Created\nContent-Length: 2\nX-Bare: yes\n\nhi", .outcome = "201", .body = "hi",
       .head = "HTTP/1.1 201 Created\r\nContent-Length: 2\r\nX-Bare: yes\r\n\r\n"},
      // The head is read up to 64 kilobytes.
      {"HTTP/1.1 200 OK\r\nX-Big: " + std::string(60000, 'a') + "\r\nContent-Length: 2\r\n\r\nok", "200", "ok"},
      {"HTTP/1.1 200 OK\r\n" + many_lines + "Content-Length: 2\r\n\r\nok", "EOSError: " + testing::kHeadTooLong, ""},
      // No answer, or none that is HTTP.
      {"", "EOSError: " + testing::kInvalidAnswer, ""},
      {"garbage\r\n\r\n", "EOSError: " + testing::kInvalidAnswer, ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(500, 'x'),
       "EOSError: " + testing::kConnectionBroken, ""},
      // Header names match without regard to case; what lies beyond the
      // length is no part of the body.
      {"HTTP/1.1 200 OK\r\ncontent-ENCODING: gzip\r\nCONTENT-length: " + std::to_string(member.size()) + "\r\n\r\n" + member +
           "trailing bytes beyond the length",
       "200", "hello, world"},
      // A coding name is read without the blanks around it.
      {GzipAnswer(member, "gzip  "), "200", "hello, world"},
      {GzipAnswer(member, "gzip\t"), "200", "hello, world"},
      {GzipAnswer(member, "gzip \t "), "200", "hello, world"},
      // A gzip answer ending with the connection, and a well-formed empty
      // member, which is an empty answer.
      {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n" + testing::ZlibGzip(long_text), "200",
       long_text},
      {GzipAnswer(GzipMember("")), "200", ""},
      // A member that fails its checks, or announces four gigabytes, is not
      // decoded.
      {GzipAnswer(wrong_crc), undecodable, ""},
      {GzipAnswer(wrong_length), undecodable, ""},
      {GzipAnswer(wrong_header_crc), undecodable, ""},
      {GzipAnswer("not gzip at all"), undecodable, ""},
      {.answer = GzipAnswer(four_gigabytes), .outcome = undecodable, .largest = k64},
      // A body announced as longer than the limit is refused before a byte
      // of it is read or held; one without a length once it passes the
      // limit, however long it goes on; a decoded one by what the caller
      // gets. Up to the limit is fine.
      {.answer = "HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n", .outcome = too_long,
       .pace = {.then_forever = "x"}, .max_body = 1000, .largest = k64},
      {.answer = "HTTP/1.1 200 OK\r\nContent-Length: 10000000000\r\n\r\n", .outcome = too_long,
       .pace = {.then_forever = "x"}, .max_body = 1000, .largest = k64},
      {.answer = "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", .outcome = too_long,
       .pace = {.then_forever = "x"}, .max_body = 1000, .largest = k64},
      {.answer = chunked + "\r\n", .outcome = too_long,
       .pace = {.then_forever = "100\r\n" + std::string(256, 'x') + "\r\n"}, .max_body = 1000},
      {.answer = GzipAnswer(GzipMember(std::string(1001, 'z'))), .outcome = too_long, .max_body = 1000},
      // 32 KB that inflate to 32 MB: refused once a megabyte is out, without
      // taking the memory the trailer announces.
      {.answer = GzipAnswer(testing::ZlibGzip(std::string(32 << 20, '\0'), Z_BEST_COMPRESSION)),
       .outcome = "ECrtSocket: Answer body exceeds 1000000 bytes", .max_body = 1000000, .largest = 3'000'000},
      {.answer = chunked + "\r\n3e8\r\n" + std::string(1000, 'x') + "\r\n0\r\n\r\n", .outcome = "200",
       .body = std::string(1000, 'x'), .max_body = 1000},
      // By default a length beyond 2147483647 bytes is refused.
      {.answer = "HTTP/1.1 200 OK\r\nContent-Length: 3000000000\r\n\r\n",
       .outcome = "ECrtSocket: Answer body exceeds 2147483647 bytes",
       .pace = {.then_forever = std::string(65536, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases) << ": " << c.answer.substr(0, 60));
    Wire wire(c.answer, c.pace);
    wire.connection.AddCoding(GzipCoding, 1024);
    wire.connection.MaxBodySize = c.max_body;
    testing::AllocationProbe probe;
    EXPECT_EQ(wire.Outcome(c.method), c.outcome);
    EXPECT_LT(probe.Largest(), c.largest);
    if (c.outcome.front() < '0' || c.outcome.front() > '9') continue;
    EXPECT_EQ(wire.body, c.body);
    if (!c.head.empty()) {
      EXPECT_EQ(wire.headers, c.head);
    }
  }
}

}  // namespace
}  // namespace tarn

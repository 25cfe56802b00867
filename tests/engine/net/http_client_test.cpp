/*
 * Runs the HTTP client against small servers on the loopback address and checks both what the
 * caller was told and what the server received. A request sent through HttpClient runs off the
 * main thread, and its completion waits in a TaskQueue until the test drains it, which pumpUntil
 * does in a loop as an engine would each frame; an Outcome records what the callback saw. Other
 * tests call perform directly, which blocks and returns the response without a queue. Servers and
 * queues are created before the client that uses them, so the client is destroyed first.
 */
#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "tools/form-collector/collector.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using slate::net::ErrorKind;
using slate::net::Fields;
using slate::net::HttpClient;
using slate::net::HttpResponse;
using slate::net::Options;
using slate::tools::CollectorMode;
using slate::tools::FormCollector;
using Clock = std::chrono::steady_clock;

namespace {

// What one completion saw.
struct Outcome {
    // Empty until the callback has run, so a test must assert that it did before reading the
    // response.
    std::optional<HttpResponse> response;
    std::thread::id thread;
    int calls = 0;

    // The callback writes through this, so an Outcome must stay where it is and outlive the last
    // drain that may run it.
    HttpClient::Callback callback() {
        return [this](const HttpResponse& r) {
            response = r;
            thread = std::this_thread::get_id();
            ++calls;
        };
    }
};

// A port where nothing listens: bound but not listening, held for the test's duration
// so no one else can take it.
class RefusingPort {
  public:
    // The port is left at 0, which lets the kernel choose a free one, and getsockname reads it
    // back. As listen is never called, a connection is refused at once instead of waiting for a
    // timeout.
    RefusingPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

std::string formUrl(int port) {
    return "http://127.0.0.1:" + std::to_string(port) + "/forms/d/e/test-form/formResponse";
}

class HttpClientTest : public ::testing::Test {
  protected:
    // A member, so it outlives the clients that the test bodies create on it.
    slate::TaskQueue queue;
    const std::thread::id mainThread = std::this_thread::get_id();

    // Plays the engine's frame loop: drains the queue until `done` holds or time runs out.
    // Also measures how long the main thread was ever kept busy by one drain.
    Clock::duration longestDrain{};
    // Asks done after a drain and before looking at the clock, so a completion run by the last
    // drain still counts. done is called once a round on the main thread, so a test may also use
    // it to post work. After false the caller has to stop, because an Outcome may still be empty.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        auto end = Clock::now() + limit;
        for (;;) {
            auto t0 = Clock::now();
            queue.drain();
            longestDrain = std::max(longestDrain, Clock::now() - t0);
            if (done()) return true;
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(2ms);
        }
    }
};

} // namespace

TEST_F(HttpClientTest, PostsFormFieldsExactlyAndCompletesOnTheMainThread) {
    FormCollector collector(CollectorMode::Ok);
    int port = collector.start();
    HttpClient client(queue);

    std::string longName;
    // A round adds 10 bytes (three characters of 3 bytes and a space), so 1000 rounds give a value
    // of exactly 10000 bytes.
    while (longName.size() < 10000)
        longName += "आशा ";
    // Characters that have a meaning in form encoding (&, =, %, +), digits outside ASCII, an empty
    // value and a very long one: each must come back as it went.
    const Fields fields = {
        {"entry.1203861977", "Asha Kumari & co = \"best\" 100% +1"},
        {"entry.2139470696", "LKG"},
        {"entry.1108680846", "९८७६५४३२१०"},
        {"entry.1654281869", ""},
        {"entry.1091846375", longName},
    };
    Outcome out;
    client.postForm(formUrl(port), fields, out.callback());

    ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
    EXPECT_TRUE(out.response->ok) << out.response->error;
    EXPECT_EQ(out.response->status, 200);
    EXPECT_EQ(out.response->error, "");
    EXPECT_EQ(out.response->kind, ErrorKind::None);
    EXPECT_EQ(out.response->body, "Your response has been recorded.\n");
    EXPECT_EQ(out.thread, mainThread);

    auto posts = collector.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/forms/d/e/test-form/formResponse");
    EXPECT_EQ(posts[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(posts[0].fields, fields);
    // Decoding can hide a difference in how the body was escaped, so the raw bytes are compared as
    // well.
    EXPECT_EQ(posts[0].raw, slate::net::urlEncodeForm(fields));
    EXPECT_EQ(out.calls, 1);
}

// Whether a shared library whose file name holds `part` is mapped into this process.
bool mapped(const std::string& part) {
    // Linux lists the process's mappings here, one a line, with the path of the file behind each
    // if there is one. If the list cannot be opened the loop does not run and the answer is false.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST_F(HttpClientTest, CurlAndItsTlsStacksAreMappedOnlyWithTheFirstRequest) {
    // ctest runs each test in a process of its own, where no request has been sent yet.
    if (mapped("libcurl")) GTEST_SKIP() << "an earlier test of this process sent a request";
    FormCollector collector(CollectorMode::Ok);
    int port = collector.start();
    HttpClient client(queue);
    EXPECT_FALSE(mapped("libcurl")) << "a client that has sent nothing maps curl";
    Outcome out;
    client.postForm(formUrl(port), {{"entry.1", "x"}}, out.callback());
    ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
    EXPECT_TRUE(out.response->ok) << out.response->error;
    EXPECT_TRUE(mapped("libcurl"));
}

TEST_F(HttpClientTest, CompletionWaitsForTheQueueEvenWhenTheRequestIsDone) {
    FormCollector collector(CollectorMode::Ok);
    int port = collector.start();
    HttpClient client(queue);
    Outcome out;
    client.postForm(formUrl(port), {{"k", "v"}}, out.callback());
    ASSERT_TRUE(collector.waitForPosts(1, 5s));
    auto end = Clock::now() + 5s;
    // Waits without draining. The completion has to be in the queue before inFlight falls to 0, or
    // the drain below could find nothing and not return 1.
    while (client.inFlight() > 0 && Clock::now() < end)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(client.inFlight(), 0);
    EXPECT_EQ(out.calls, 0); // nothing ran on the worker
    EXPECT_EQ(queue.drain(), 1);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.thread, mainThread);
}

TEST_F(HttpClientTest, ErrorStatusIsAFailureAndTheLogShowsOnlyTheHost) {
    FormCollector collector(CollectorMode::NotFound);
    int port = collector.start();
    HttpClient client(queue);
    slate::log::Capture capture;
    Outcome out;
    client.postForm(formUrl(port), {{"entry.1108680846", "9876543210"}}, out.callback());

    ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
    EXPECT_FALSE(out.response->ok);
    EXPECT_EQ(out.response->status, 404);
    EXPECT_EQ(out.response->error, "HTTP 404");
    EXPECT_EQ(out.response->kind, ErrorKind::HttpStatus);
    EXPECT_EQ(out.response->body, "Not Found\n");
    EXPECT_EQ(collector.posts().size(), 1u); // it did arrive

    EXPECT_TRUE(capture.contains(slate::log::Level::Warning, "HTTP POST to 127.0.0.1 failed: HTTP 404"));
    // Each captured line is searched, whatever its level: neither the value of a field nor the
    // path of the form may appear in it.
    for (const auto& line : capture.lines()) {
        EXPECT_EQ(line.text.find("9876543210"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("formResponse"), std::string::npos) << line.text;
    }
}

TEST_F(HttpClientTest, HangingServerTimesOutWhileTheMainQueueKeepsRunning) {
    FormCollector collector(CollectorMode::Hang);
    int port = collector.start();
    HttpClient client(queue);
    Outcome out;
    Options opt;
    // The collector takes the request and then holds it, so it is the total limit that ends the
    // wait, not the connect limit.
    opt.connectTimeoutMs = 1000;
    opt.totalTimeoutMs = 1500;

    auto t0 = Clock::now();
    client.postForm(formUrl(port), {{"k", "v"}}, out.callback(), opt);
    // Other main-thread work keeps flowing while the request waits.
    int framesRun = 0;
    ASSERT_TRUE(pumpUntil(
        [&] {
            // Each round queues one task for the next drain. With a sleep of 2 ms a round, 1.5 s
            // allows at most about 750 rounds, so asking for more than 100 leaves room for a slow
            // machine.
            queue.post([&] { ++framesRun; });
            return out.calls > 0;
        },
        6s));
    auto elapsed = Clock::now() - t0;

    EXPECT_FALSE(out.response->ok);
    EXPECT_EQ(out.response->kind, ErrorKind::Timeout);
    EXPECT_EQ(out.response->status, 0);
    EXPECT_NE(out.response->error.find("timed out"), std::string::npos) << out.response->error;
    EXPECT_EQ(out.thread, mainThread);
    // Bounds on both sides of the 1.5 s limit: the request must not give up early, nor run on far
    // past it.
    EXPECT_GE(elapsed, 1400ms);
    EXPECT_LT(elapsed, 3500ms);
    EXPECT_GT(framesRun, 100);
    EXPECT_LT(longestDrain, 200ms); // a blocked drain would take the whole 1.5 s
}

TEST_F(HttpClientTest, AHangingRequestDoesNotHoldUpAnother) {
    FormCollector slow(CollectorMode::Hang), fast(CollectorMode::Ok);
    int slowPort = slow.start(), fastPort = fast.start();
    HttpClient client(queue);
    Outcome hung, quick;
    client.postForm(formUrl(slowPort), {{"k", "1"}}, hung.callback());
    // The second request is sent only once the first is being held, so the two are really in
    // flight together.
    ASSERT_TRUE(pumpUntil([&] { return slow.held() == 1; }, 5s));
    auto t0 = Clock::now();
    client.postForm(formUrl(fastPort), {{"k", "2"}}, quick.callback());
    ASSERT_TRUE(pumpUntil([&] { return quick.calls > 0; }, 5s));
    EXPECT_LT(Clock::now() - t0, 3s); // queued behind the hanging one it would take 15 s
    EXPECT_TRUE(quick.response->ok);
    EXPECT_EQ(hung.calls, 0);
}

TEST_F(HttpClientTest, FailuresWithoutAnAnswer) {
    RefusingPort refusing;
    struct Case {
        const char* what;
        std::string url;
        ErrorKind kind;
        std::string error;
    };
    // The first fails when connecting; the other three have no usable address and must be refused
    // as requests. All four still complete through the queue, as an answer would.
    const std::vector<Case> cases = {
        {"connection refused", formUrl(refusing.port()), ErrorKind::Network, "Cannot connect to the server"},
        {"unsupported scheme", "ftp://127.0.0.1/x", ErrorKind::InvalidRequest, "Invalid address"},
        {"not an address", "http://", ErrorKind::InvalidRequest, "Invalid address"},
        {"empty address", "", ErrorKind::InvalidRequest, "Invalid address"},
    };
    HttpClient client(queue);
    // Sized up front: the callbacks keep the addresses of the elements, which growing the vector
    // could move.
    std::vector<Outcome> outs(cases.size());
    auto t0 = Clock::now();
    for (std::size_t i = 0; i < cases.size(); ++i)
        client.postForm(cases[i].url, {{"k", "v"}}, outs[i].callback());
    ASSERT_TRUE(pumpUntil(
        [&] { return std::all_of(outs.begin(), outs.end(), [](const Outcome& o) { return o.calls > 0; }); }));
    EXPECT_LT(Clock::now() - t0, 3s);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_FALSE(outs[i].response->ok);
        EXPECT_EQ(outs[i].response->status, 0);
        EXPECT_EQ(outs[i].response->kind, cases[i].kind);
        EXPECT_EQ(outs[i].response->error, cases[i].error);
        EXPECT_EQ(outs[i].thread, mainThread);
    }
}

TEST_F(HttpClientTest, HeaderWithALineBreakIsRefusedBeforeSending) {
    FormCollector collector(CollectorMode::Ok);
    int port = collector.start();
    HttpClient client(queue);
    Outcome out;
    // Sent as it is, this value would end its header line and add a second header of its own.
    client.get(formUrl(port), {{"X-Note", "a\r\nX-Injected: 1"}}, out.callback());
    ASSERT_TRUE(pumpUntil([&] { return out.calls > 0; }));
    EXPECT_EQ(out.response->kind, ErrorKind::InvalidRequest);
    EXPECT_FALSE(collector.waitForPosts(1, 100ms));
}

TEST_F(HttpClientTest, CompletionIsDroppedWhenItsOwnerIsGone) {
    FormCollector collector(CollectorMode::Ok);
    int port = collector.start();
    HttpClient client(queue);

    auto alive = std::make_shared<int>(0);
    auto gone = std::make_shared<int>(0);
    Outcome kept, dropped;
    client.postForm(formUrl(port), {{"who", "kept"}}, kept.callback(), {}, alive);
    // The last argument is the owner. The client must watch it without sharing ownership, or the
    // reset below would not end it.
    client.postForm(formUrl(port), {{"who", "dropped"}}, dropped.callback(), {}, gone);
    // Nothing drains between the send and this reset, so the dropped completion cannot have run
    // earlier, however fast the answer came.
    gone.reset(); // the screen closed while its post was on the way

    // Also waits until no request is in flight and the queue is empty, so the dropped completion
    // has had its turn before its count is checked.
    ASSERT_TRUE(pumpUntil([&] { return kept.calls > 0 && client.inFlight() == 0 && queue.empty(); }));
    EXPECT_TRUE(kept.response->ok);
    EXPECT_EQ(dropped.calls, 0);
    EXPECT_EQ(collector.posts().size(), 2u); // the post itself still went out
}

TEST_F(HttpClientTest, DestroyingTheClientAbortsAHangingRequestAtOnce) {
    FormCollector collector(CollectorMode::Hang);
    int port = collector.start();
    Outcome out;
    // Declared outside the block so that the time taken by the client's destructor, at the end of
    // the block, is measured.
    Clock::time_point t0;
    {
        HttpClient client(queue);
        client.postForm(formUrl(port), {{"k", "v"}}, out.callback()); // default 15 s limit
        ASSERT_TRUE(pumpUntil([&] { return collector.held() == 1; }, 5s));
        t0 = Clock::now();
    }
    EXPECT_LT(Clock::now() - t0, 1s); // against the 15 s the request was allowed
    // A completion left in the queue by the shutdown would run here and show in calls.
    queue.drain();
    EXPECT_EQ(out.calls, 0);
}

TEST_F(HttpClientTest, JsonPostAndGet) {
    FormCollector collector(CollectorMode::Ok);
    int port = collector.start();
    HttpClient client(queue);
    nlohmann::json body = {{"phoneNumber", "+919876543210"}, {"note", "आशा \"q\""}};
    Outcome posted, fetched;
    client.postJson(formUrl(port), body, {{"X-Client", "test"}}, posted.callback());
    client.get("http://127.0.0.1:" + std::to_string(port) + "/status", {}, fetched.callback());
    ASSERT_TRUE(pumpUntil([&] { return posted.calls > 0 && fetched.calls > 0; }));
    EXPECT_TRUE(posted.response->ok);
    EXPECT_TRUE(fetched.response->ok);
    EXPECT_EQ(fetched.response->body, "slate-form-collector is running.\n");
    auto posts = collector.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].contentType, "application/json");
    EXPECT_EQ(nlohmann::json::parse(posts[0].raw), body);

    // Text that is not UTF-8 cannot become JSON: a failure through the queue, no throw.
    Outcome bad;
    // Writing out a JSON string with the byte 0xFF makes the library throw, as it is not UTF-8;
    // the client has to turn that into an InvalidRequest completion.
    client.postJson(formUrl(port), nlohmann::json{{"k", "\xFF"}}, {}, bad.callback());
    ASSERT_TRUE(pumpUntil([&] { return bad.calls > 0; }));
    EXPECT_EQ(bad.response->kind, ErrorKind::InvalidRequest);
    EXPECT_EQ(collector.posts().size(), 1u);
}

TEST(HttpPerform, CancelFlagAbortsAWaitingRequest) {
    FormCollector collector(CollectorMode::Hang);
    int port = collector.start();
    std::atomic<bool> cancel{false};
    // perform blocks this thread, so the flag is raised from another, and only when the collector
    // holds the request; raised earlier, it could stop a request that was never sent.
    std::thread raiser([&] {
        while (collector.held() == 0)
            std::this_thread::sleep_for(5ms);
        cancel = true;
    });
    slate::net::Request rq;
    rq.method = "POST";
    rq.url = formUrl(port);
    rq.body = "k=v";
    auto t0 = Clock::now();
    HttpResponse r = slate::net::perform(rq, &cancel);
    auto elapsed = Clock::now() - t0;
    // Joined before the checks: destroying a thread that is still joinable ends the program, and
    // this one uses locals of the test.
    raiser.join();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.kind, ErrorKind::Cancelled);
    EXPECT_LT(elapsed, 2500ms);
}

namespace {

// A server that records every request (with its secret-bearing header) and answers from a
// table of paths: a redirect to an address, or a plain 200.
class Recorder {
  public:
    struct Seen {
        std::string method, path, body, key;
    };
    Recorder() {
        auto handle = [this](const httplib::Request& rq, httplib::Response& rs) {
            // Handlers run on the server's threads while the test reads the list and adds
            // redirects, hence the lock.
            std::lock_guard lock(mutex_);
            // Recorded before the redirect table is looked up, so a request that is answered with
            // a redirect counts too.
            seen_.push_back({rq.method, rq.path, rq.body, rq.get_header_value("X-Api-Key")});
            auto it = redirects_.find(rq.path);
            if (it != redirects_.end()) {
                rs.status = it->second.first;
                rs.set_header("Location", it->second.second);
                return;
            }
            rs.set_content("arrived", "text/plain");
        };
        server_.Get(".*", handle);
        server_.Post(".*", handle);
        // Bound before the thread starts, so the port is known by the time the constructor
        // returns; listen_after_bind then keeps its thread busy until stop.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(1ms);
    }
    ~Recorder() {
        server_.stop();
        thread_.join();
    }
    // Another host name reaches the same server but makes the address a different origin.
    std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
        return "http://" + host + ":" + std::to_string(port_) + path;
    }
    void redirect(const std::string& from, int status, const std::string& to) {
        std::lock_guard lock(mutex_);
        redirects_[from] = {status, to};
    }
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> redirects_;
    std::vector<Seen> seen_;
};

slate::net::Request secretPost(const std::string& url, slate::net::Redirects policy) {
    slate::net::Request rq;
    rq.method = "POST";
    rq.url = url;
    rq.headers = {{"X-Api-Key", "SECRET-KEY"}, {"Content-Type", "application/x-www-form-urlencoded"}};
    rq.body = "child=Asha";
    rq.options.redirects = policy;
    return rq;
}

} // namespace

TEST(HttpRedirects, OriginsCompareSchemeHostAndPort) {
    using slate::net::sameOrigin;
    // Host names compare without regard to case, and a missing port means the scheme's own, 80 or
    // 443. h.example.evil begins with the same text as h.example, so comparing prefixes would
    // accept it; an address that cannot be parsed matches nothing here.
    struct Case {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"http://h.example/a", "http://h.example/b?q=1", true},
        {"http://h.example/a", "http://H.EXAMPLE:80/b", true},
        {"https://h.example/a", "https://h.example:443/b", true},
        {"https://h.example/a", "http://h.example/a", false},
        {"http://h.example/a", "https://h.example/a", false},
        {"http://h.example/a", "http://h.example:8080/a", false},
        {"http://h.example/a", "http://other.example/a", false},
        {"http://h.example/a", "http://h.example.evil/a", false},
        {"http://h.example/a", "not a url", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameOrigin(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(HttpRedirects, NothingIsResentToAnotherOrigin) {
    Recorder home, elsewhere;
    // 127.0.0.1 on another port and "localhost" are both other origins.
    home.redirect("/away", 307, elsewhere.url("/stolen"));
    // 307 and 308 ask for the same method and body again, so following either would carry the POST
    // and its key to the other server.
    home.redirect("/byname", 308, elsewhere.url("/stolen", "localhost"));
    home.redirect("/never", 307, home.url("/inside"));
    for (const char* path : {"/away", "/byname"}) {
        HttpResponse r = slate::net::perform(secretPost(home.url(path), slate::net::Redirects::SameOrigin));
        EXPECT_FALSE(r.ok) << path;
        EXPECT_EQ(r.kind, ErrorKind::Redirect) << path;
        EXPECT_NE(r.error.find("not followed"), std::string::npos) << r.error;
    }
    // Sign-in requests follow nothing, not even within their origin.
    HttpResponse r = slate::net::perform(secretPost(home.url("/never"), slate::net::Redirects::None));
    EXPECT_EQ(r.kind, ErrorKind::Redirect);
    EXPECT_EQ(r.status, 307);
    EXPECT_TRUE(elsewhere.seen().empty());
    // One request each to /away, /byname and /never; following the last would add /inside and make
    // 4.
    EXPECT_EQ(home.seen().size(), 3u);
}

TEST(HttpRedirects, WithinTheOriginTheyAreFollowedLikeABrowser) {
    Recorder home;
    home.redirect("/keep", 307, "/final");  // same method and body
    home.redirect("/moved", 302, "/final"); // a POST continues as a GET
    home.redirect("/loop", 302, "/loop");
    slate::TaskQueue queue;
    HttpClient client(queue);
    Outcome kept, moved, looped;
    client.send(secretPost(home.url("/keep"), slate::net::Redirects::SameOrigin), kept.callback());
    client.send(secretPost(home.url("/moved"), slate::net::Redirects::SameOrigin), moved.callback());
    client.send(secretPost(home.url("/loop"), slate::net::Redirects::SameOrigin), looped.callback());
    auto until = Clock::now() + 10s;
    while ((kept.calls == 0 || moved.calls == 0 || looped.calls == 0) && Clock::now() < until) {
        queue.drain();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(kept.response && moved.response && looped.response);
    EXPECT_TRUE(kept.response->ok);
    EXPECT_EQ(kept.response->body, "arrived");
    EXPECT_TRUE(moved.response->ok);
    EXPECT_EQ(looped.response->kind, ErrorKind::Redirect);
    EXPECT_EQ(looped.response->error, "Too many redirects");
    int finals = 0;
    for (const auto& s : home.seen()) {
        if (s.path != "/final") continue;
        ++finals;
        // The 307 must arrive as a POST with its body and the 302 as a GET, which makes two
        // arrivals at /final.
        if (s.method == "POST")
            EXPECT_EQ(s.body, "child=Asha");
        else
            EXPECT_EQ(s.method, "GET");
    }
    EXPECT_EQ(finals, 2);
}

TEST(HttpLimits, AnOversizedAnswerIsABadAnswerAndTimeoutsAreBounded) {
    Recorder home;
    slate::net::Request rq;
    rq.url = home.url("/x");
    // The answer is "arrived", 7 bytes, so a limit of 3 must refuse it.
    rq.options.maxResponseBytes = 3;
    HttpResponse r = slate::net::perform(rq);
    EXPECT_EQ(r.kind, ErrorKind::BadAnswer);
    EXPECT_EQ(r.error, "The answer is too large");
    // A timeout larger than the bound still completes (it is cut, never an overflow).
    rq.options.maxResponseBytes = 0;
    // At the largest long, converting the timeout to a finer unit or adding it to a clock would
    // overflow unless it is cut first.
    rq.options.totalTimeoutMs = std::numeric_limits<long>::max();
    rq.options.connectTimeoutMs = std::numeric_limits<long>::max();
    EXPECT_TRUE(slate::net::perform(rq).ok);
}

// The student form (StudentData, UserInput) and the two feedback screens, posting to the local
// form collector: exact fields in order, percent-encoding, 404, a hanging server, a server that
// is down, and the optional outbox; the consent panel that lists what goes where before anything
// leaves, and optional answers left out when empty.
#include "accounts/FormOutbox.h"
#include "accounts/IdentityToolkitPhoneAuth.h"
#include "accounts/SendConsent.h"
#include "accounts/StudentData.h"
#include "accounts/TextRules.h"
#include "accounts/UserInput.h"
#include "accounts_support.h"
#include "engine/net/http_service.h"
#include "tools/form-collector/collector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace accounts_test;
using slate::tools::CollectorMode;
using slate::tools::FormCollector;
using slate::tools::FormFields;

namespace {

// These paths follow the object tree of the StudentForm scene and must change with it. kCard stays
// first because the others are built from it during static initialisation, which runs in order of
// definition.
const std::string kCard = "Canvas/Card";
const std::string kName = kCard + "/NameRow/StudentName";
const std::string kClass = kCard + "/ClassRow/Class";
const std::string kPhone = kCard + "/PhoneRow/PhoneNumber";
const std::string kSchool = kCard + "/SchoolRow/School";
const std::string kSend = kCard + "/SendButton";
const std::string kError = kCard + "/ErrorText";

using slate::testing::nullRender;

// A port where nothing listens (bound once, then released).
int closedPort() {
    // The outbox test later starts a collector on this same number, to play a network that has
    // come back.
    FormCollector c(CollectorMode::Ok);
    int p = c.start();
    c.stop();
    return p;
}

// Reads each request whole and sends a canned answer as raw bytes (none at all: it hangs up
// without a word, so the post reached a server but the app only sees a broken connection),
// after `delay` when one is given.
class RawServer {
  public:
    explicit RawServer(std::string answer = {}, std::chrono::milliseconds delay = {})
        : answer_(std::move(answer)), delay_(delay) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            ADD_FAILURE() << "no listening socket";
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                int c = ::accept(fd_, nullptr, nullptr);
                if (c < 0) return;
                if (readRequest(c)) ++requests_;
                std::this_thread::sleep_for(delay_);
                std::string answer;
                {
                    std::lock_guard lock(mutex_);
                    answer = answer_;
                }
                for (size_t sent = 0; sent < answer.size();) {
                    ssize_t n = ::send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += static_cast<size_t>(n);
                }
                ::close(c);
                ++answered_;
            }
        });
    }
    ~RawServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    int port() const { return port_; }
    int requests() const { return requests_; }
    int answered() const { return answered_; }
    void setAnswer(std::string answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }

  private:
    // The head, then as many body bytes as it announces.
    static bool readRequest(int c) {
        std::string in;
        char buf[4096];
        // Stays npos until the blank line after the head has been found; from then on it is the
        // full size of the request.
        size_t need = std::string::npos;
        while (need == std::string::npos || in.size() < need) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            // A closed or failed connection ends the reading with whatever has arrived.
            if (n <= 0) break;
            in.append(buf, static_cast<size_t>(n));
            size_t head = in.find("\r\n\r\n");
            if (need == std::string::npos && head != std::string::npos) {
                size_t at = in.find("Content-Length: ");
                // With the head ending at 150 and "Content-Length: 90", need is 150 + 4 + 90 =
                // 244. The 16 skips the header name, colon and space, and stoul stops at the line
                // end. The header counts only inside the head, so the same words in a body do not.
                // Without it, need is the head alone.
                need = head + 4 + (at != std::string::npos && at < head ? std::stoul(in.substr(at + 16)) : 0);
            }
        }
        // A connection that closed without sending a byte is not counted as a request.
        return !in.empty();
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<int> requests_{0}, answered_{0};
    std::mutex mutex_;
    std::string answer_;
    std::chrono::milliseconds delay_;
    std::thread thread_;
};

class StudentForm : public ::testing::Test {
  protected:
    StudentForm() : f(nullRender()) {}
    void open(const std::string& url, const std::string& timeoutMs = "800") {
        f.engine().setSetting("studentFormURL", url);
        f.engine().setSetting("formRequestTimeoutMs", timeoutMs);
        ASSERT_TRUE(f.load("StudentForm"));
        f.steps(2);
    }
    std::string collectorUrl() {
        return "http://127.0.0.1:" + std::to_string(collector.port()) + "/forms/d/e/test/formResponse";
    }
    void fill(const std::string& name, const std::string& cls, const std::string& phone,
              const std::string& school) {
        type(f, kName, name);
        type(f, kClass, cls);
        type(f, kPhone, phone);
        type(f, kSchool, school);
    }
    StudentData& form() { return *component<StudentData>(f, kCard); }
    bool sendEnabled() { return component<slate::ui::Button>(f, kSend)->interactable; }

    // Declared before the scene fixture and so destroyed after it: the app goes away while its
    // server still exists.
    FormCollector collector{CollectorMode::Ok};
    SceneFixture f;
};

TEST_F(StudentForm, PhoneInputKeepsTheFirstTenDecimalDigitsOfAnyScript) {
    struct Case {
        std::string typed, kept;
    } cases[] = {
        {"98765-4321 0a9", "9876543210"},  // eleven digits among a dash, a space and a letter
        {"123456789012345", "1234567890"}, // a 15-digit paste
        {"+91 98765 43210", "9198765432"},
        {"९८७६५४३२१०", "९८७६५४३२१०"},                     // Devanagari digits are digits (Nd)
        {"٩٨٧٦٥٤٣٢١٠٩", "٩٨٧٦٥٤٣٢١٠"},                    // Arabic-Indic
        {"９８７６５４３２１０", "９８７６５４３２１０"}, // full-width
        {"₹½²", ""}, // currency sign, a fraction and a superscript are not Nd
        {"abc", ""},
        {"", ""},
    };
    open("http://127.0.0.1:1/x");
    fill("Asha", "LKG", "", "Sunrise School");
    for (const auto& c : cases) {
        type(f, kPhone, c.typed);
        EXPECT_EQ(textOf(f, kPhone), c.kept) << c.typed;
        const bool valid = accounts::CharacterCount(c.kept) == 10;
        EXPECT_EQ(sendEnabled(), valid) << c.typed;
        EXPECT_EQ(textOf(f, kError), valid ? "" : "Please fill all fields correctly") << c.typed;
    }
}

TEST_F(StudentForm, CheckFieldsNeedsEveryFieldAndTenCharacters) {
    // A field made up of spaces fails, while spaces around real text pass, as the last row shows.
    // The phone number in the fifth row is one digit short.
    struct Case {
        std::string name, cls, phone, school;
        bool valid;
    } cases[] = {
        {"Asha", "LKG", "9876543210", "Sunrise", true},
        {"   ", "LKG", "9876543210", "Sunrise", false}, // only spaces
        {"Asha", "\t\n", "9876543210", "Sunrise", false},
        {"Asha", "LKG", "9876543210", "\u00a0\u3000", false}, // no-break and ideographic spaces
        {"Asha", "LKG", "987654321", "Sunrise", false},
        {"", "", "", "", false},
        {" Asha ", " LKG", "9876543210", "Sunrise ", true},
    };
    open("http://127.0.0.1:1/x");
    EXPECT_FALSE(sendEnabled()); // an empty form starts disabled
    EXPECT_EQ(textOf(f, kError), "Please fill all fields correctly");
    // Each case fills all four fields, so nothing carries over from the one before.
    for (const auto& c : cases) {
        fill(c.name, c.cls, c.phone, c.school);
        EXPECT_EQ(sendEnabled(), c.valid) << c.name << "|" << c.cls << "|" << c.phone << "|" << c.school;
        EXPECT_EQ(textOf(f, kError), c.valid ? "" : "Please fill all fields correctly");
    }
}

TEST_F(StudentForm, SendRepeatsTheChecksBeforeAnythingGoesOut) {
    collector.start();
    open(collectorUrl());
    struct Case {
        std::string name, phone, message;
    } cases[] = {
        {"", "9876543210", "Please fill all fields"},
        {"  ", "9876543210", "Please fill all fields"},
        {"Asha", "98765", "Phone number must be 10 digits"},
    };
    for (const auto& c : cases) {
        fill(c.name, "LKG", "", "Sunrise");
        // Bypass the filter to reach Send with what a stale button could still see.
        component<slate::ui::InputField>(f, kPhone)->onValueChanged.removeAllListeners();
        component<slate::ui::InputField>(f, kPhone)->setText(c.phone);
        // Called directly because the button is disabled for these inputs and a click would not
        // get through.
        form().Send();
        EXPECT_EQ(textOf(f, kError), c.message) << c.name << "|" << c.phone;
    }
    // Gives a post that had slipped past the checks some frames to go out before the collector is
    // looked at.
    f.steps(10);
    EXPECT_TRUE(collector.posts().empty());
}

TEST_F(StudentForm, PostsTheFourFieldsInOrderExactlyAsTypedThenOpensClassSelection) {
    collector.start();
    open(collectorUrl());
    const std::string name = "Asha & Ravi = \"best\" + 100% नंदिनी";
    fill(name, " LKG ", "९८७६५४३२१०", "St. Mary's School; DROP TABLE--");
    ASSERT_TRUE(sendEnabled());
    sendAgreed(f, kSend);
    ASSERT_TRUE(waitForScene(f, "ClassSelection"));
    auto posts = collector.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/forms/d/e/test/formResponse");
    EXPECT_EQ(posts[0].contentType, "application/x-www-form-urlencoded");
    FormFields expected{{"entry.1203861977", name},
                        {"entry.2139470696", " LKG "},
                        {"entry.1108680846", "९८७६५४३२१०"},
                        {"entry.1654281869", "St. Mary's School; DROP TABLE--"}};
    EXPECT_EQ(posts[0].fields, expected);
    // Every byte outside the unreserved set is percent-encoded (UTF-8 byte by byte); spaces are "+".
    EXPECT_EQ(posts[0].raw,
              "entry.1203861977=Asha+%26+Ravi+%3D+%22best%22+%2B+100%25+%E0%A4%A8%E0%A4%82%E0%A4%A6%E0%A4%BF%"
              "E0%A4%A8"
              "%E0%A5%80&entry.2139470696=+LKG+&entry.1108680846=%E0%A5%AF%E0%A5%AE%E0%A5%AD%E0%A5%AC%E0%A5%"
              "AB%E0%A5"
              "%AA%E0%A5%A9%E0%A5%A8%E0%A5%A7%E0%A5%A6&entry.1654281869=St.+Mary%27s+School%3B+DROP+TABLE--");
    EXPECT_TRUE(f.logs.contains("Form submitted successfully!"));
    EXPECT_EQ(f.prefs().getInt(StudentData::RegistrationKey), 1);
    EXPECT_FALSE(f.prefs().hasKey("RegistrationCompleted"));
}

TEST_F(StudentForm, SuccessClearsTheFormBeforeLeaving) {
    collector.start();
    open(collectorUrl());
    fill("Asha", "LKG", "9876543210", "Sunrise");
    sendAgreed(f, kSend);
    ASSERT_TRUE(waitFor(f, [&] { return f.logs.contains("Form submitted successfully!"); }));
    if (f.engine().activeSceneName() == "StudentForm") {
        for (const auto& p : {kName, kClass, kPhone, kSchool})
            EXPECT_EQ(textOf(f, p), "");
        EXPECT_EQ(textOf(f, kError), "Please fill all fields correctly");
    }
    EXPECT_TRUE(waitForScene(f, "ClassSelection"));
}

TEST_F(StudentForm, AServerErrorIsAFailureAndTheFormKeepsItsText) {
    FormCollector notFound(CollectorMode::NotFound);
    notFound.start();
    open("http://127.0.0.1:" + std::to_string(notFound.port()) + "/forms/d/e/test/formResponse");
    fill("Asha", "LKG", "9876543210", "Sunrise");
    sendAgreed(f, kSend);
    ASSERT_TRUE(waitFor(f, [&] { return textOf(f, kError).rfind("Form submission failed: ", 0) == 0; }));
    EXPECT_EQ(textOf(f, kError), "Form submission failed: HTTP 404");
    EXPECT_TRUE(f.logs.contains(slate::log::Level::Error, "Form submission failed: HTTP 404"));
    EXPECT_EQ(notFound.posts().size(), 1u); // it did arrive; the answer said no
    EXPECT_EQ(f.engine().activeSceneName(), "StudentForm");
    EXPECT_EQ(textOf(f, kName), "Asha");
    EXPECT_EQ(textOf(f, kPhone), "9876543210");
    EXPECT_FALSE(f.prefs().hasKey(StudentData::RegistrationKey));
    // A second press sends again.
    sendAgreed(f, kSend);
    EXPECT_TRUE(notFound.waitForPosts(2, std::chrono::seconds(5)));
}

TEST_F(StudentForm, AHangingServerTimesOutAsAFailureWhileFramesKeepRunning) {
    FormCollector hang(CollectorMode::Hang);
    hang.start();
    open("http://127.0.0.1:" + std::to_string(hang.port()) + "/f", "700");
    fill("Asha", "LKG", "9876543210", "Sunrise");
    sendAgreed(f, kSend);
    int frames = 0;
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor(f, [&] {
        ++frames;
        return !textOf(f, kError).empty();
    }));
    auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_EQ(textOf(f, kError).rfind("Form submission failed: ", 0), 0u) << textOf(f, kError);
    EXPECT_NE(textOf(f, kError).find("timed out"), std::string::npos) << textOf(f, kError);
    EXPECT_GT(frames, 100) << "the frame loop stalled while the post waited";
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(f.engine().activeSceneName(), "StudentForm");
    EXPECT_EQ(textOf(f, kSchool), "Sunrise");
    hang.stop();
}

TEST_F(StudentForm, NoAddressIsAFailureNotACrash) {
    open("");
    fill("Asha", "LKG", "9876543210", "Sunrise");
    sendAgreed(f, kSend);
    ASSERT_TRUE(waitFor(
        f, [&] { return !textOf(f, kError).empty(); }, 3));
    EXPECT_EQ(textOf(f, kError), "Form submission failed: the form address is not set");
}

// The parent leaves the form while its post is on the way: the answer, good or bad, then reaches
// nothing of the form (no message, no saved registration, no scene change) and the screen the
// parent went to stays as it is.
TEST_F(StudentForm, AnAnswerArrivingAfterTheScreenIsGoneReachesNothing) {
    struct Case {
        const char* what;
        std::string answer;
    };
    const Case cases[] = {
        {"accepted", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"},
        {"refused", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"hung up", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawServer slow(c.answer, std::chrono::milliseconds(300));
        open("http://127.0.0.1:" + std::to_string(slow.port()) + "/f", "5000");
        fill("Asha", "LKG", "9876543210", "Sunrise");
        sendAgreed(f, kSend);
        ASSERT_TRUE(waitFor(f, [&] { return slow.requests() == 1; }));
        f.engine().loadEmptyScene("Elsewhere");
        f.steps(2);
        ASSERT_EQ(f.engine().activeSceneName(), "Elsewhere");
        auto& http = f.engine().get<slate::net::HttpService>()->client();
        ASSERT_TRUE(waitFor(f, [&] { return slow.answered() == 1 && http.inFlight() == 0; }));
        f.steps(5);
        EXPECT_EQ(f.engine().activeSceneName(), "Elsewhere");
        EXPECT_FALSE(f.logs.containsSubstring("Form submitted successfully!"));
        EXPECT_FALSE(f.logs.containsSubstring("Form submission failed"));
        EXPECT_FALSE(f.prefs().hasKey(StudentData::RegistrationKey));
    }
}

TEST_F(StudentForm, WithTheOutboxANetworkFailureIsKeptAndSentOnTheNextVisit) {
    const int port = closedPort();
    f.engine().setSetting("formOutbox", "on");
    open("http://127.0.0.1:" + std::to_string(port) + "/forms/d/e/test/formResponse");
    fill("Asha", "LKG", "9876543210", "Sunrise");
    sendAgreed(f, kSend);
    ASSERT_TRUE(waitFor(f, [&] { return !textOf(f, kError).empty(); }));
    EXPECT_NE(textOf(f, kError).find("saved on this phone"), std::string::npos) << textOf(f, kError);
    EXPECT_EQ(textOf(f, kName), "Asha");
    sendAgreed(f, kSend); // the same answers again are not kept twice
    f.steps(2);
    ASSERT_TRUE(waitFor(f, [&] { return f.logs.countLevel(slate::log::Level::Error) >= 2; }));
    fs::path outbox = f.dataDir() / accounts::FormOutbox::FileName;
    ASSERT_TRUE(fs::exists(outbox));
    EXPECT_EQ(modeOf(outbox), 0600u);
    EXPECT_EQ(accounts::FormOutbox::Get(f.engine()).entries().size(), 1u);

    // Next launch, the network is back: the kept post goes out when a form screen opens.
    FormCollector back(CollectorMode::Ok);
    back.start("127.0.0.1", port);
    f.relaunch();
    f.engine().setSetting("formOutbox", "on");
    open("http://127.0.0.1:" + std::to_string(port) + "/forms/d/e/test/formResponse");
    ASSERT_TRUE(back.waitForPosts(1, std::chrono::seconds(5)));
    ASSERT_TRUE(waitFor(f, [&] { return f.logs.contains("A saved form was sent."); }));
    EXPECT_EQ(back.posts()[0].fields[0], (std::pair<std::string, std::string>{"entry.1203861977", "Asha"}));
    EXPECT_EQ(back.posts()[0].fields.size(), 4u);
    EXPECT_TRUE(accounts::FormOutbox::Get(f.engine()).entries().empty());
}

TEST_F(StudentForm, WithTheOutboxAConnectionThatBrokeAfterSendingIsNotKept) {
    // The answers may already be in the form; keeping them would enter them twice later.
    RawServer server; // hangs up
    f.engine().setSetting("formOutbox", "on");
    open("http://127.0.0.1:" + std::to_string(server.port()) + "/forms/d/e/test/formResponse");
    fill("Asha", "LKG", "9876543210", "Sunrise");
    sendAgreed(f, kSend);
    ASSERT_TRUE(waitFor(f, [&] { return !textOf(f, kError).empty(); }));
    EXPECT_EQ(textOf(f, kError).rfind("Form submission failed: ", 0), 0u) << textOf(f, kError);
    EXPECT_EQ(textOf(f, kError).find("saved"), std::string::npos) << textOf(f, kError);
    EXPECT_GE(server.requests(), 1);
    EXPECT_TRUE(accounts::FormOutbox::Get(f.engine()).entries().empty());
    EXPECT_FALSE(fs::exists(f.dataDir() / accounts::FormOutbox::FileName));
    EXPECT_EQ(textOf(f, kName), "Asha");
}

// Answers that arrive but cannot be used: the screen says what happened (never "no internet"),
// the answers stay typed, and the outbox does not keep a post that may have gone in.
TEST_F(StudentForm, UnusableAnswersSayWhatHappenedAndAreNotKeptAsOffline) {
    collector.start();
    RawServer server;
    const std::string self = "http://127.0.0.1:" + std::to_string(server.port()) + "/again";
    struct Case {
        const char* name;
        std::string answer;
        const char* shown; // after "Form submission failed: "
    } cases[] = {
        {"elsewhere",
         "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + collectorUrl() + "\r\nContent-Length: 0\r\n\r\n",
         "The server redirected the request to another address (127.0.0.1); not followed"},
        {"in a loop",
         "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + self + "\r\nContent-Length: 0\r\n\r\n",
         "Too many redirects"},
        {"too large", "HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\n\r\n" + std::string(5000000, 'x'),
         "The answer is too large"},
        {"cut off", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly a little", "The answer was cut off"},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2p1\r\n", "The server's answer is not HTTP"},
        {"a 1 MB header", "HTTP/1.1 200 OK\r\nX-Padding: " + std::string(1 << 20, 'x') + "\r\n\r\n",
         "The answer's headers are too large"},
    };
    f.engine().setSetting("formOutbox", "on");
    open("http://127.0.0.1:" + std::to_string(server.port()) + "/forms/d/e/test/formResponse", "5000");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setAnswer(c.answer);
        component<slate::ui::Label>(f, kError)->setText("");
        fill("Asha", "LKG", "9876543210", "Sunrise");
        sendAgreed(f, kSend);
        ASSERT_TRUE(waitFor(f, [&] { return !textOf(f, kError).empty(); }));
        EXPECT_EQ(textOf(f, kError), std::string("Form submission failed: ") + c.shown);
        EXPECT_EQ(f.engine().activeSceneName(), "StudentForm");
        EXPECT_EQ(textOf(f, kName), "Asha");
    }
    EXPECT_TRUE(collector.posts().empty()); // nothing was re-sent to the other address
    EXPECT_TRUE(accounts::FormOutbox::Get(f.engine()).entries().empty());
    EXPECT_FALSE(f.prefs().hasKey(StudentData::RegistrationKey));
}

TEST_F(StudentForm, WithoutTheOutboxNothingIsKept) {
    open("http://127.0.0.1:" + std::to_string(closedPort()) + "/x");
    fill("Asha", "LKG", "9876543210", "Sunrise");
    sendAgreed(f, kSend);
    ASSERT_TRUE(waitFor(f, [&] { return !textOf(f, kError).empty(); }));
    EXPECT_EQ(textOf(f, kError).find("saved"), std::string::npos);
    EXPECT_FALSE(fs::exists(f.dataDir() / accounts::FormOutbox::FileName));
}

TEST(UserInputForm, PostsTheFourFieldsWithoutChecksOnlyFromTheConsentPanel) {
    FormCollector collector(CollectorMode::Ok);
    collector.start();
    SceneFixture f(nullRender());
    auto& scene = f.emptyScene();
    auto* holder = scene.createObject("Form");
    auto field = [&](const char* name) {
        auto* o = scene.createObject(name, holder);
        return o->addComponent<slate::ui::InputField>();
    };
    auto* form = holder->addComponent<UserInput>();
    form->StudentName = field("Name");
    form->Class = field("Class");
    form->PhoneNumber = field("Phone");
    form->School = field("School");
    form->URL = "http://127.0.0.1:" + std::to_string(collector.port()) + "/forms/u/0/d/e/test/formResponse";
    form->PhoneNumber->setText("12ab"); // no checks at all
    f.step();
    form->Send(); // no panel to ask with: nothing goes
    f.steps(10);
    EXPECT_TRUE(collector.posts().empty());
    EXPECT_TRUE(
        f.logs.contains(slate::log::Level::Error, "The student form has no consent panel; nothing is sent."));

    auto* panelObject = scene.createObject("Consent");
    auto* panel = panelObject->addComponent<SendConsent>();
    panelObject->setActive(false);
    form->consent = panel;
    form->Send();
    EXPECT_TRUE(panelObject->activeSelf());
    f.steps(10);
    EXPECT_TRUE(collector.posts().empty());
    panel->Send();
    ASSERT_TRUE(collector.waitForPosts(1, std::chrono::seconds(5)));
    FormFields expected{{"entry.1203861977", ""},
                        {"entry.2139470696", ""},
                        {"entry.1108680846", "12ab"},
                        {"entry.1654281869", ""}};
    EXPECT_EQ(collector.posts()[0].fields, expected);
    EXPECT_EQ(collector.posts()[0].path, "/forms/u/0/d/e/test/formResponse");
}

// ------------------------------------------------------------------------------- consent

TEST_F(StudentForm, ConsentListsExactlyWhatGoesToWhichHostAndNothingLeavesBeforeSend) {
    collector.start();
    open(collectorUrl());
    fill("Asha Kumari", "LKG", "9876543210", "Sunrise School");
    click(f, kSend);
    ASSERT_TRUE(visible(f, kConsent));
    EXPECT_EQ(textOf(f, kConsent + "/Card/Text"), "Only this goes to 127.0.0.1:\n"
                                                  "\u2022 Student's name: Asha Kumari\n"
                                                  "\u2022 Class: LKG\n"
                                                  "\u2022 Phone: 9876543210\n"
                                                  "\u2022 School: Sunrise School\n"
                                                  "Nothing else leaves this phone.");
    // However long the parent reads, and whatever else is tapped meanwhile, nothing goes.
    f.steps(60);
    click(f, kSend);
    f.steps(10);
    EXPECT_TRUE(collector.posts().empty());
    EXPECT_EQ(f.engine().activeSceneName(), "StudentForm");

    click(f, kConsentSend);
    EXPECT_FALSE(visible(f, kConsent));
    ASSERT_TRUE(collector.waitForPosts(1, std::chrono::seconds(5)));
    FormFields expected{{"entry.1203861977", "Asha Kumari"},
                        {"entry.2139470696", "LKG"},
                        {"entry.1108680846", "9876543210"},
                        {"entry.1654281869", "Sunrise School"}};
    EXPECT_EQ(collector.posts()[0].fields, expected);
    EXPECT_TRUE(waitForScene(f, "ClassSelection"));
    EXPECT_EQ(collector.posts().size(), 1u);
}

TEST_F(StudentForm, AnOptionalAnswerIsSentOnlyWhenFilled) {
    collector.start();
    open(collectorUrl());
    struct Case {
        std::vector<std::string> optional;
        std::string phone, school;
        bool valid;
        std::vector<std::string> sent; // field keys, in order
    } cases[] = {
        {{"School"}, "9876543210", "", true, {"entry.1203861977", "entry.2139470696", "entry.1108680846"}},
        {{"School"}, "9876543210", "   ", true, {"entry.1203861977", "entry.2139470696", "entry.1108680846"}},
        {{"School"},
         "9876543210",
         "Sunrise",
         true,
         {"entry.1203861977", "entry.2139470696", "entry.1108680846", "entry.1654281869"}},
        {{"PhoneNumber"}, "", "Sunrise", true, {"entry.1203861977", "entry.2139470696", "entry.1654281869"}},
        {{"PhoneNumber"}, "98765", "Sunrise", false, {}}, // given, it must still be ten digits
        {{}, "9876543210", "", false, {}},                // a required answer stays required
    };
    std::size_t posted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone + "|" + c.school + "|" + std::to_string(c.optional.size()));
        form().optionalFields = c.optional;
        fill("Asha", "LKG", c.phone, c.school);
        form().CheckFields();
        ASSERT_EQ(sendEnabled(), c.valid);
        if (!c.valid) continue;
        click(f, kSend);
        ASSERT_TRUE(visible(f, kConsent));
        const std::string listed = textOf(f, kConsent + "/Card/Text");
        EXPECT_EQ(listed.find("School:") != std::string::npos,
                  std::find(c.sent.begin(), c.sent.end(), "entry.1654281869") != c.sent.end())
            << listed;
        EXPECT_EQ(listed.find("Phone:") != std::string::npos,
                  std::find(c.sent.begin(), c.sent.end(), "entry.1108680846") != c.sent.end())
            << listed;
        click(f, kConsentSend);
        ASSERT_TRUE(collector.waitForPosts(++posted, std::chrono::seconds(5)));
        std::vector<std::string> keys;
        const auto posts = collector.posts();
        for (const auto& [key, value] : posts.back().fields)
            keys.push_back(key);
        EXPECT_EQ(keys, c.sent);
        // Each success leaves for the class screen; come back for the next case.
        ASSERT_TRUE(waitForScene(f, "ClassSelection"));
        ASSERT_TRUE(f.load("StudentForm"));
        f.steps(2);
    }
}

// "Do not send" on every form screen: nothing arrives, the parent is told, the typed answers
// stay, and pressing send again asks again.
TEST(SendConsentScreens, DoNotSendSendsNothingAndKeepsTheScreen) {
    struct Case {
        const char* scene;
        const char* setting;
        std::vector<std::pair<std::string, std::string>> typed;
        std::string send, status;
    } cases[] = {
        {"StudentForm",
         "studentFormURL",
         {{kName, "Asha"}, {kClass, "LKG"}, {kPhone, "9876543210"}, {kSchool, "Sunrise"}},
         kSend,
         kError},
        {"BooksFeedback",
         "feedbackFormURL",
         {{kCard + "/FeedbackInput", "nice books"}},
         kSend,
         kCard + "/Status"},
        {"QuizFeedback",
         "feedbackFormURL",
         {{kCard + "/FeedbackInput", "more animals"}},
         kSend,
         kCard + "/Status"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        FormCollector collector(CollectorMode::Ok);
        collector.start();
        SceneFixture f(nullRender());
        f.engine().setSetting(c.setting, "http://127.0.0.1:" + std::to_string(collector.port()) + "/f");
        ASSERT_TRUE(f.load(c.scene));
        f.steps(2);
        for (const auto& [path, text] : c.typed)
            type(f, path, text);
        click(f, c.send);
        ASSERT_TRUE(visible(f, kConsent));
        EXPECT_NE(textOf(f, kConsent + "/Card/Text").find(c.typed.back().second), std::string::npos);
        click(f, kConsentDont);
        EXPECT_FALSE(visible(f, kConsent));
        EXPECT_EQ(textOf(f, kConsent + "/Card/Text"), ""); // the answers do not linger on the panel
        EXPECT_EQ(textOf(f, c.status), "Nothing was sent.");
        f.steps(30);
        EXPECT_TRUE(collector.posts().empty());
        EXPECT_EQ(f.engine().activeSceneName(), c.scene);
        for (const auto& [path, text] : c.typed)
            EXPECT_EQ(textOf(f, path), text);
        click(f, c.send);
        EXPECT_TRUE(visible(f, kConsent));
        EXPECT_TRUE(collector.posts().empty());
    }
}

TEST(SendConsentHost, IsTheHostTheAddressReaches) {
    struct Case {
        const char* url;
        const char* host;
    } cases[] = {
        {"https://docs.example.com/forms/d/e/ID/formResponse", "docs.example.com"},
        {"http://127.0.0.1:8787/student/formResponse", "127.0.0.1"},
        {"HTTPS://user:secret@Forms.Example.ORG:443/x?y=1#z", "forms.example.org"}, // no credentials shown
        {"http://[::1]:9/x", "[::1]"},
        {"example.org/slate", "example.org"},
        {"https://example.org?a=b", "example.org"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SendConsent::HostOf(c.url), c.host) << c.url;
}

// ------------------------------------------------------------------------------- feedback

struct FeedbackScreen {
    const char* scene;
    const char* key;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const FeedbackScreen& c, std::ostream* os) {
    *os << c.scene;
}

class Feedback : public ::testing::TestWithParam<FeedbackScreen> {
  protected:
    Feedback() : f(nullRender()) { collector.start(); }
    void open(const std::string& url) {
        f.engine().setSetting("feedbackFormURL", url);
        f.engine().setSetting("formRequestTimeoutMs", "700");
        ASSERT_TRUE(f.load(GetParam().scene));
        f.steps(2);
    }
    std::string url(int port) {
        return "http://127.0.0.1:" + std::to_string(port) + "/forms/u/0/d/e/fb/formResponse";
    }
    void send(const std::string& text) {
        type(f, "Canvas/Card/FeedbackInput", text);
        sendAgreed(f, "Canvas/Card/SendButton");
    }
    FormCollector collector{CollectorMode::Ok};
    SceneFixture f;
};

TEST_P(Feedback, EmptyTextSendsNothingButASpaceIsSentAsTyped) {
    open(url(collector.port()));
    send("");
    EXPECT_TRUE(f.logs.contains(slate::log::Level::Error,
                                "Feedback is empty! Please provide input before submitting."));
    f.steps(5);
    EXPECT_TRUE(collector.posts().empty());
    send(" ");
    ASSERT_TRUE(collector.waitForPosts(1, std::chrono::seconds(5)));
    EXPECT_EQ(collector.posts()[0].fields, (FormFields{{GetParam().key, " "}}));
    EXPECT_EQ(collector.posts()[0].raw, std::string(GetParam().key) + "=+");
    ASSERT_TRUE(waitFor(f, [&] { return f.logs.contains("Feedback submitted successfully!"); }));
}

TEST_P(Feedback, TwoPressesSendTheSameTextTwiceAndTheInputStays) {
    open(url(collector.port()));
    const std::string text = "किताबें अच्छी हैं & pictures = 100% fun";
    send(text);
    sendAgreed(f, "Canvas/Card/SendButton");
    ASSERT_TRUE(collector.waitForPosts(2, std::chrono::seconds(5)));
    for (const auto& p : collector.posts())
        EXPECT_EQ(p.fields, (FormFields{{GetParam().key, text}}));
    ASSERT_TRUE(waitFor(f, [&] { return f.logs.count("Feedback submitted successfully!") == 2; }));
    EXPECT_EQ(textOf(f, "Canvas/Card/FeedbackInput"), text);
    EXPECT_EQ(textOf(f, "Canvas/Card/Status"), "Thank you! Your feedback was sent.");
}

TEST_P(Feedback, FailuresAreLoggedWithThePlatformText) {
    // One server for each way to fail: one refuses, one does not answer within the 700 ms set in
    // open(). The third case below has no server at all.
    FormCollector notFound(CollectorMode::NotFound), hang(CollectorMode::Hang);
    notFound.start();
    hang.start();
    open(url(notFound.port()));
    send("nice");
    ASSERT_TRUE(waitFor(f, [&] { return f.logs.containsSubstring("Failed to submit feedback: "); }));
    EXPECT_TRUE(f.logs.contains(slate::log::Level::Error, "Failed to submit feedback: HTTP 404"));

    // Otherwise the line from the previous failure would satisfy the next wait at once.
    f.logs.clear();
    open(url(hang.port()));
    send("nice");
    ASSERT_TRUE(waitFor(f, [&] { return f.logs.containsSubstring("Failed to submit feedback: "); }));
    EXPECT_TRUE(f.logs.containsSubstring("timed out"));
    EXPECT_EQ(textOf(f, "Canvas/Card/FeedbackInput"), "nice");
    hang.stop();

    f.logs.clear();
    open(url(closedPort()));
    send("nice");
    ASSERT_TRUE(waitFor(f, [&] { return f.logs.containsSubstring("Failed to submit feedback: "); }));
    // The screen shows one general sentence, while the cause goes to the log.
    EXPECT_EQ(textOf(f, "Canvas/Card/Status"), "Sorry, your feedback could not be sent. Please try again.");
}

// The scene name becomes the end of each test's name, so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothScreens, Feedback,
                         ::testing::Values(FeedbackScreen{"BooksFeedback", "entry.1091846375"},
                                           FeedbackScreen{"QuizFeedback", "entry.1504106201"}),
                         [](const auto& info) { return std::string(info.param.scene); });

} // namespace

TEST(FormOutboxFile, EachUnreadableFileIsKeptUnderItsOwnName) {
    SceneFixture f;
    const fs::path file = f.dataDir() / accounts::FormOutbox::FileName;
    fs::create_directories(f.dataDir());
    std::ofstream(file) << "first {broken";
    { accounts::FormOutbox first(f.engine()); }
    std::ofstream(file) << "second {broken";
    { accounts::FormOutbox second(f.engine()); }
    auto text = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(text(f.dataDir() / "form_outbox.json.unreadable"), "first {broken");
    EXPECT_EQ(text(f.dataDir() / "form_outbox.json.unreadable-2"), "second {broken");
    EXPECT_EQ(
        f.logs.count("The saved forms file could not be read; it was kept as form_outbox.json.unreadable-2."),
        1);
}

// A sign-in service whose reply is not HTTP, or whose header is absurd, sent an unreadable
// answer: the parent is not told the app is set up wrongly.
TEST(SignInReplies, AnAnswerThatIsNotHttpIsABadAnswerNotABadSetUp) {
    RawServer server;
    for (const std::string& answer :
         {std::string("SSH-2.0-OpenSSH_9.2p1\r\n"),
          "HTTP/1.1 200 OK\r\nX-Padding: " + std::string(1 << 20, 'x') + "\r\n\r\n"}) {
        server.setAnswer(answer);
        slate::net::Request rq;
        rq.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/v1/accounts:sendVerificationCode";
        auto failure = IdentityToolkitPhoneAuth::FailureOf(slate::net::perform(rq));
        EXPECT_EQ(failure.error, PhoneAuthError::BadAnswer) << failure.message;
    }
}

#pragma once
// A small stand-in for the sign-in service, for the answers the emulator never gives: expired
// sessions, rate limits, quotas, 5xx, garbage bodies and silence. Each endpoint answers from a
// script (status, body, delay); without one it behaves like a strict real service (E.164
// numbers only, one valid code). Requests are recorded.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

class FakeIdentityServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        int delayMs = 0; // the answer waits this long (or until the server stops)
    };
    struct Seen {
        std::string path, body, apiKey, contentType;
    };

    static constexpr const char* kIdToken = "id-token-SECRET-1";
    static constexpr const char* kRefresh = "refresh-token-SECRET-1";
    // The token endpoint accepts this one too, but no default answer hands it out; a scripted
    // answer has to.
    static constexpr const char* kRefresh2 = "refresh-token-SECRET-2";
    static constexpr const char* kSession = "session-info-SECRET";
    static constexpr const char* kCode = "654321";

    FakeIdentityServer() {
        server_.Post(R"(/identitytoolkit\.googleapis\.com/v1/accounts:(\w+))",
                     [this](const auto& rq, auto& rs) { handle(rq, rs, rq.matches[1].str()); });
        server_.Post("/securetoken.googleapis.com/v1/token",
                     [this](const auto& rq, auto& rs) { handle(rq, rs, "token"); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeIdentityServer() { stop(); }

    // May be called again, as the destructor does after a test's own call; the joinable() check
    // makes the second join a no-op. The flag is set before the wake-up so that delayed handlers
    // end their wait; otherwise the join could last as long as their delay.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string identityToolkitUrl() const { return base() + "/identitytoolkit.googleapis.com/v1"; }
    std::string secureTokenUrl() const { return base() + "/securetoken.googleapis.com/v1"; }

    // Scripts the next answers of one endpoint ("sendVerificationCode", "signInWithPhoneNumber",
    // "lookup", "token"); once used up the default behaviour returns.
    void script(const std::string& endpoint, Answer a) {
        std::lock_guard lock(mutex_);
        scripted_[endpoint].push_back(std::move(a));
    }
    // The next answer of an endpoint is a 307 to `location`.
    void redirect(const std::string& endpoint, std::string location) {
        std::lock_guard lock(mutex_);
        scripted_[endpoint].push_back({307, "", 0});
        locations_[endpoint].push_back(std::move(location));
    }
    static Answer error(int status, const std::string& message) {
        nlohmann::json j = {
            {"error", {{"code", status}, {"message", message}, {"errors", nlohmann::json::array()}}}};
        return {status, j.dump(2), 0};
    }

    // Returns a copy, so a test can walk it while handlers keep adding.
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    // Matches a part of the path, so "lookup" counts requests to ".../accounts:lookup".
    int count(const std::string& endpoint) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& s : seen_)
            if (s.path.find(endpoint) != std::string::npos) ++n;
        return n;
    }

  private:
    void handle(const httplib::Request& rq, httplib::Response& rs, const std::string& endpoint) {
        Answer a;
        std::string location;
        {
            std::lock_guard lock(mutex_);
            if (auto& l = locations_[endpoint]; !l.empty()) {
                location = l.front();
                l.erase(l.begin());
            }
            seen_.push_back({rq.path, rq.body, rq.get_header_value("X-Goog-Api-Key"),
                             rq.get_header_value("Content-Type")});
            auto& q = scripted_[endpoint];
            if (!q.empty()) {
                a = q.front();
                q.erase(q.begin());
            } else {
                a = strict(rq, endpoint);
            }
        }
        if (a.delayMs > 0) {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(a.delayMs), [this] { return stopping_; });
        }
        rs.status = a.status;
        if (!location.empty()) rs.set_header("Location", location);
        rs.set_content(a.body, "application/json");
    }

    // What a strict real service would answer.
    Answer strict(const httplib::Request& rq, const std::string& endpoint) const {
        if (rq.get_header_value("X-Goog-Api-Key").empty())
            return error(403, "The request is missing a valid API key.");
        if (endpoint == "token") {
            if (rq.body.find(std::string("refresh_token=") + kRefresh) == std::string::npos &&
                rq.body.find(std::string("refresh_token=") + kRefresh2) == std::string::npos)
                return error(400, "INVALID_REFRESH_TOKEN");
            nlohmann::json j = {{"id_token", kIdToken},
                                {"refresh_token", kRefresh},
                                {"expires_in", "3600"},
                                {"user_id", "uid-1"}};
            return {200, j.dump(), 0};
        }
        auto body = nlohmann::json::parse(rq.body, nullptr, false);
        if (body.is_discarded()) return error(400, "Invalid JSON payload received.");
        auto str = [&](const char* k) {
            return body.contains(k) && body[k].is_string() ? body[k].get<std::string>() : std::string();
        };
        if (endpoint == "sendVerificationCode") {
            static const std::regex e164(R"(\+[1-9][0-9]{6,14})");
            if (!std::regex_match(str("phoneNumber"), e164))
                return error(400, "INVALID_PHONE_NUMBER : Invalid format.");
            return {200, nlohmann::json{{"sessionInfo", kSession}}.dump(), 0};
        }
        if (endpoint == "signInWithPhoneNumber") {
            if (str("sessionInfo").empty()) return error(400, "MISSING_SESSION_INFO");
            if (str("sessionInfo") != kSession) return error(400, "INVALID_SESSION_INFO");
            if (str("code") != kCode) return error(400, "INVALID_CODE");
            nlohmann::json j = {
                {"idToken", kIdToken}, {"refreshToken", kRefresh},       {"expiresIn", "3600"},
                {"localId", "uid-1"},  {"phoneNumber", "+919876543210"}, {"isNewUser", true}};
            return {200, j.dump(), 0};
        }
        if (endpoint == "lookup") {
            if (str("idToken") != kIdToken) return error(400, "INVALID_ID_TOKEN");
            nlohmann::json j = {
                {"users",
                 {{{"localId", "uid-1"},
                   {"phoneNumber", "+919876543210"},
                   {"providerUserInfo", {{{"providerId", "phone"}, {"phoneNumber", "+919876543210"}}}}}}}};
            return {200, j.dump(), 0};
        }
        return error(404, "NOT_FOUND");
    }

    httplib::Server server_;
    // Its handlers use the members below; the destructor joins it before they are destroyed.
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::string, std::vector<Answer>> scripted_;
    std::map<std::string, std::vector<std::string>> locations_;
    std::vector<Seen> seen_;
};
